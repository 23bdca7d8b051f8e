# Runs one of the Windows build's GoogleTest programs under Wine, in a scratch folder with a
# prefix of its own: wine_gtest.sh PROGRAM.exe [GoogleTest options]. Its exit status is the program's.
source "$(dirname "$0")/wine.sh"
programa=$(realpath "$1")
shift
[ -f "$programa" ] || falha "$programa is not built: run tools/windows.sh"
wine_prepara
cd "$PASTA" || falha "no scratch folder"
wine_roda "$programa" "$@"
wine_espera 500
exit "$STATUS"
