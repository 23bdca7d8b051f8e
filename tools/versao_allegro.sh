# The library's version, in one place: the version of Debian's source package allegro4.4 (which
# liballegro4-dev comes from) whose source the Windows build and the fuzzer's sanitized library
# are built from. Sourced by fonte_allegro.sh, windows.sh and allegro_fuzz.sh.
ALLEGRO_VERSAO_DEBIAN=2:4.4.3.1-3
ALLEGRO_VERSAO=${ALLEGRO_VERSAO_DEBIAN#*:}      # without the epoch
ALLEGRO_VERSAO=${ALLEGRO_VERSAO%-*}            # the upstream version: without the Debian revision
ALLEGRO_PASTA=allegro-$ALLEGRO_VERSAO          # the folder its source unpacks into
