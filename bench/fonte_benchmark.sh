#!/usr/bin/env bash
# Brings Google Benchmark's source (Debian's source package benchmark, the installed
# libbenchmark-dev's version) into a folder, for builds the packaged library cannot serve (emcc):
# `fonte_benchmark.sh DIR` leaves DIR/benchmark-1.7.1. Kept once fetched. Only Debian's archive
# is asked; the tarball is checked against the .dsc's SHA-256.
set -euo pipefail
destino=${1:?usage: $0 DIR}
exec "$(dirname "$0")/../tools/fonte_debian.sh" benchmark 1.7.1-1 benchmark_1.7.1.orig.tar.gz \
  benchmark-1.7.1 "$destino"
