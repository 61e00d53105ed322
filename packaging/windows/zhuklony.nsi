; The game's installer for 64-bit Windows, made by packages.sh from the deploy folder:
; the program and everything beside it into Program Files, a Start-menu entry that starts
; it in that folder (it reads its tank bitmaps from the working directory), and an entry in
; the list of programs whose uninstaller takes exactly those files away again. The files
; come from files.nsh, written by packages.sh in a fixed order, so that two builds give the
; same bytes.
;
; Defined on makensis's command line: VERSION (0.1.0), VERSION4 (0.1.0.0), APP_ID, SIZE_KB,
; FILES (the folder of files.nsh), OUTFILE.
; A 64-bit installer for the 64-bit game: it runs where the game runs, and Wine without its
; 32-bit half runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma
; No file times in the installer: they are the build's, not the release's.
SetDateSave off
RequestExecutionLevel admin
ManifestDPIAware true

!define NAME "ЖУКЛОНЫ!!!"
!define PUBLISHER "The ЖУКЛОНЫ!!! developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define SHORTCUT "$SMPROGRAMS\${NAME}.lnk"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zhuklony"
BrandingText "${NAME} ${VERSION}"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=1049 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "FileDescription" "${NAME} — установка"
VIAddVersionKey /LANG=1049 "LegalCopyright" "MIT (Expat)"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; For every user: the 64-bit view of the registry, the common Start menu.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section
  !include "${FILES}\files.nsh"
  ; The entry's working folder is $OUTDIR when it is made: the program's own, with the bitmaps.
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\zhuklony.exe" "" "$INSTDIR\zhuklony.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zhuklony.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  !include "${FILES}\unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  ; Only once empty: a folder the player chose may hold files of their own.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
