; The Windows installer of Space Vimba (NSIS 3, Modern UI 2), built by tools/windows.sh:
;   makensis -WX -INPUTCHARSET UTF8 -DVERSAO=x.y.z -DPACOTE=folder -DICONE=vimba.ico \
;            -DSAIDA=space-vimba-setup.exe tools/instalador.nsi
; PACOTE holds what the players' zip holds: vimba.exe, vimba.dat, LEIA-ME.txt and LICENSE.txt (CRLF).
; A per-user install without administrator rights, into %LOCALAPPDATA%\Programs\Space Vimba by
; default, with a Start-menu shortcut, an optional desktop shortcut and an entry in Apps & features.
; The game keeps its record (vimba.hi) in the install folder, which is the player's own: upgrades
; and the uninstaller leave it there.

!ifndef VERSAO | PACOTE | ICONE | SAIDA
  !error "define VERSAO, PACOTE, ICONE and SAIDA (see tools/windows.sh)"
!endif

Unicode true
Target amd64-unicode         ; 64-bit, like the game: Debian's Wine runs no 32-bit programs
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!define NOME "Space Vimba"
!define EDITOR "The Space Vimba developers"
!define CHAVE "Software\Microsoft\Windows\CurrentVersion\Uninstall\Space Vimba"
!define DESINSTALADOR "uninstall.exe"
!define EXTENSAO ".vimba"                      ; a replay: a run kept to be watched again
!define TIPO "SpaceVimba.Replay"               ; its file type, this user's own (HKCU\Software\Classes)
!define CLASSES "Software\Classes"

Name "${NOME}"
OutFile "${SAIDA}"
InstallDir "$LOCALAPPDATA\Programs\${NOME}"
InstallDirRegKey HKCU "${CHAVE}" "InstallLocation"   ; an upgrade goes where the last install went
BrandingText "${NOME} ${VERSAO}"


!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(texto_jogar)"
!define MUI_FINISHPAGE_RUN_FUNCTION inicia_jogo

!insertmacro MUI_PAGE_LICENSE "${PACOTE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in neither language. NSIS picks the system's own.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "PortugueseBR"

; The version resource, in both languages (the file's properties show the system's own).
VIProductVersion "${VERSAO}.0"
VIFileVersion "${VERSAO}.0"
!macro VERSAO_EM IDIOMA DESCRICAO EDITOR_NOME DIREITOS
VIAddVersionKey /LANG=${IDIOMA} "ProductName" "${NOME}"
VIAddVersionKey /LANG=${IDIOMA} "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=${IDIOMA} "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=${IDIOMA} "FileDescription" "${DESCRICAO}"
VIAddVersionKey /LANG=${IDIOMA} "CompanyName" "${EDITOR_NOME}"
VIAddVersionKey /LANG=${IDIOMA} "LegalCopyright" "${DIREITOS}"
!macroend
!insertmacro VERSAO_EM ${LANG_ENGLISH} "${NOME} Setup" "${EDITOR}" "Copyright 2026 ${EDITOR} (MIT License)"
!insertmacro VERSAO_EM ${LANG_PORTUGUESEBR} "Instalador do ${NOME}" "Os desenvolvedores do Space Vimba" \
  "Copyright 2026 Os desenvolvedores do Space Vimba (Licença MIT)"

LangString secao_jogo ${LANG_ENGLISH} "Space Vimba (game and Start-menu shortcut)"
LangString secao_jogo ${LANG_PORTUGUESEBR} "Space Vimba (jogo e atalho no menu Iniciar)"
LangString secao_area ${LANG_ENGLISH} "Desktop shortcut"
LangString secao_area ${LANG_PORTUGUESEBR} "Atalho na área de trabalho"
LangString texto_jogar ${LANG_ENGLISH} "Start Space Vimba now"
LangString texto_jogar ${LANG_PORTUGUESEBR} "Iniciar o Space Vimba agora"
LangString descricao_atalho ${LANG_ENGLISH} "Arcade snake game set in space"
LangString descricao_atalho ${LANG_PORTUGUESEBR} "Jogo de cobrinha arcade no espaço"
LangString aviso_jogo_aberto ${LANG_ENGLISH} "Space Vimba is running, or its files in $INSTDIR cannot be replaced.$\r$\n$\r$\nClose the game and try again."
LangString aviso_jogo_aberto ${LANG_PORTUGUESEBR} "O Space Vimba está aberto, ou seus arquivos em $INSTDIR não podem ser trocados.$\r$\n$\r$\nFeche o jogo e tente de novo."
LangString aviso_jogo_curto ${LANG_ENGLISH} "Space Vimba is running, or its files cannot be replaced: nothing was changed."
LangString aviso_jogo_curto ${LANG_PORTUGUESEBR} "O Space Vimba está aberto, ou seus arquivos não podem ser trocados: nada foi alterado."
!define NOME_DIARIA_EN "Space Vimba - daily run"
!define NOME_DIARIA_PT "Space Vimba - partida diária"
LangString nome_diaria ${LANG_ENGLISH} "${NOME_DIARIA_EN}"
LangString nome_diaria ${LANG_PORTUGUESEBR} "${NOME_DIARIA_PT}"
LangString descricao_diaria ${LANG_ENGLISH} "Today's run: the same arena, food and portal for everyone"
LangString descricao_diaria ${LANG_PORTUGUESEBR} "A partida do dia: a mesma arena, comida e portal para todos"
LangString descricao_replay ${LANG_ENGLISH} "Space Vimba replay"
LangString descricao_replay ${LANG_PORTUGUESEBR} "Replay do Space Vimba"
LangString recorde_mantido ${LANG_ENGLISH} "Your record, replays and settings (vimba.hi, ultima.vimba, recorde.vimba, vimba.tab, vimba.cfg) were kept in $INSTDIR: installing again finds them there. Delete that folder to remove them."
LangString recorde_mantido ${LANG_PORTUGUESEBR} "Seu recorde, suas partidas e suas configurações (vimba.hi, ultima.vimba, recorde.vimba, vimba.tab, vimba.cfg) foram mantidos em $INSTDIR: uma nova instalação os encontra ali. Apague essa pasta para removê-los."

; The check that the game is not running, for the installer and the uninstaller: leaves 1 in $0
; while the game's window is open (the library's window class with the game's title) or while the
; installed vimba.exe cannot be opened for writing (Windows locks a running program's file), else 0.
!macro JOGO_ABERTO un
Function ${un}jogo_aberto
  StrCpy $0 0
  FindWindow $1 "AllegroWindow" "${NOME}"
  IntCmp $1 0 +3
    StrCpy $0 1
    Return
  IfFileExists "$INSTDIR\vimba.exe" 0 fim
    ClearErrors
    FileOpen $1 "$INSTDIR\vimba.exe" a
    IfErrors 0 +3
      StrCpy $0 1
      Return
    FileClose $1
  fim:
FunctionEnd

; Stops the install or the uninstall while the game is running: the player may close it and
; retry; a silent run ends at once with exit status 2 (aborted by the script).
Function ${un}confere_jogo_fechado
  de_novo:
    Call ${un}jogo_aberto
    StrCmp $0 0 fim
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(aviso_jogo_aberto)" /SD IDCANCEL IDRETRY de_novo
    DetailPrint "$(aviso_jogo_curto)"
    SetErrorLevel 2
    Abort
  fim:
FunctionEnd
!macroend
!insertmacro JOGO_ABERTO ""
!insertmacro JOGO_ABERTO "un."

Section "$(secao_jogo)" secao_jogo
  SectionIn RO
  Call confere_jogo_fechado
  ; The shortcuts' working folder is $OUTDIR: the game reads vimba.dat and keeps vimba.hi there.
  SetOutPath "$INSTDIR"
  File "${PACOTE}\vimba.exe"
  File "${PACOTE}\vimba.dat"
  File "${PACOTE}\LEIA-ME.txt"
  File "${PACOTE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\${DESINSTALADOR}"
  CreateShortcut "$SMPROGRAMS\${NOME}.lnk" "$INSTDIR\vimba.exe" "" "$INSTDIR\vimba.exe" 0 \
    SW_SHOWNORMAL "" "$(descricao_atalho)"
  ; The daily run: the same game, started with --diaria; named in the installer's language (the
  ; other language's name, from an earlier install, goes).
  Delete "$SMPROGRAMS\${NOME_DIARIA_EN}.lnk"
  Delete "$SMPROGRAMS\${NOME_DIARIA_PT}.lnk"
  CreateShortcut "$SMPROGRAMS\$(nome_diaria).lnk" "$INSTDIR\vimba.exe" "--diaria" "$INSTDIR\vimba.exe" 0 \
    SW_SHOWNORMAL "" "$(descricao_diaria)"

  WriteRegStr HKCU "${CHAVE}" "DisplayName" "${NOME}"
  WriteRegStr HKCU "${CHAVE}" "DisplayIcon" "$INSTDIR\vimba.exe,0"
  WriteRegStr HKCU "${CHAVE}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKCU "${CHAVE}" "Publisher" "${EDITOR}"
  WriteRegStr HKCU "${CHAVE}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE}" "UninstallString" '"$INSTDIR\${DESINSTALADOR}"'
  WriteRegStr HKCU "${CHAVE}" "QuietUninstallString" '"$INSTDIR\${DESINSTALADOR}" /S'
  WriteRegDWORD HKCU "${CHAVE}" "NoModify" 1
  WriteRegDWORD HKCU "${CHAVE}" "NoRepair" 1
  ; A replay opens with the game, which plays it in its window; for this user only, so no
  ; administrator is needed. The shell hears of the new association at once.
  WriteRegStr HKCU "${CLASSES}\${EXTENSAO}" "" "${TIPO}"
  WriteRegStr HKCU "${CLASSES}\${EXTENSAO}" "Content Type" "application/x-space-vimba-replay"
  WriteRegStr HKCU "${CLASSES}\${TIPO}" "" "$(descricao_replay)"
  WriteRegStr HKCU "${CLASSES}\${TIPO}\DefaultIcon" "" "$INSTDIR\vimba.exe,0"
  WriteRegStr HKCU "${CLASSES}\${TIPO}\shell\open\command" "" '"$INSTDIR\vimba.exe" --assiste "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ; The folder's size in KB, the record included.
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKCU "${CHAVE}" "EstimatedSize" $0
SectionEnd

Section /o "$(secao_area)" secao_area
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\${NOME}.lnk" "$INSTDIR\vimba.exe" "" "$INSTDIR\vimba.exe" 0 \
    SW_SHOWNORMAL "" "$(descricao_atalho)"
SectionEnd

; The finish page's "start the game": from the install folder, as the shortcut does.
Function inicia_jogo
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\vimba.exe"'
FunctionEnd

; Removes what the installer put there, and the folder only if nothing else is left in it: the
; player's record (vimba.hi), replays (ultima.vimba, recorde.vimba) and settings (vimba.cfg) stay, and
; the player is told so.
Section "Uninstall"
  Call un.confere_jogo_fechado
  Delete "$SMPROGRAMS\${NOME}.lnk"
  Delete "$SMPROGRAMS\${NOME_DIARIA_EN}.lnk"
  Delete "$SMPROGRAMS\${NOME_DIARIA_PT}.lnk"
  Delete "$DESKTOP\${NOME}.lnk"
  Delete "$INSTDIR\vimba.exe"
  Delete "$INSTDIR\vimba.dat"
  Delete "$INSTDIR\LEIA-ME.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\${DESINSTALADOR}"
  DeleteRegKey HKCU "${CHAVE}"
  ; The replay's type, and the extension only while it still names that type (another program
  ; may have taken it since).
  DeleteRegKey HKCU "${CLASSES}\${TIPO}"
  ReadRegStr $0 HKCU "${CLASSES}\${EXTENSAO}" ""
  StrCmp $0 "${TIPO}" 0 +2
    DeleteRegKey HKCU "${CLASSES}\${EXTENSAO}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  RMDir "$INSTDIR"
  IfFileExists "$INSTDIR\vimba.hi" mantido
  IfFileExists "$INSTDIR\vimba.cfg" mantido
  IfFileExists "$INSTDIR\ultima.vimba" mantido
  IfFileExists "$INSTDIR\recorde.vimba" mantido
  Goto fim
  mantido:
    DetailPrint "$(recorde_mantido)"
    MessageBox MB_OK|MB_ICONINFORMATION "$(recorde_mantido)" /SD IDOK
  fim:
SectionEnd
