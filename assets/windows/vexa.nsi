; The per-user installer of vexa (setup.exe), compiled by scripts/package-windows with makensis
; -NOCD from its work folder, which holds:
;   files.nsh   the macros InstallFiles (a File line per file) and RemoveFiles (a Delete line per
;               file), written by the script from the folder it packs
;   vexa.ico    the installer's icon, vexa's (assets/icons/windows/vexa.ico)
; and with -DVERSION=<vexa's version, 3.05> -DNUMERIC_VERSION=<the same as four numbers, 3.5.0.0>
; -DSIZE_KB=<size of the installed files in KiB>.
; Installs for the current user only, with no administrator rights, into
; %LOCALAPPDATA%\Programs\vexa (or the folder chosen; /D=<folder> when silent): the files, a
; Start-menu entry and an uninstaller registered for Settings > Apps; installed again (an
; update), it keeps the language choice in System.ini. /S installs and uninstalls silently. The uninstaller removes what was installed, the Start-menu entry and
; the registration; it removes the folder only when nothing else is left in it.
; A 64-bit installer, as the programs it installs are.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!macro Required name
  !ifndef ${name}
    !error "${name} is not defined (makensis -D${name}=...)"
  !endif
!macroend
!insertmacro Required VERSION
!insertmacro Required NUMERIC_VERSION
!insertmacro Required SIZE_KB
!include "files.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\vexa"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\vexa.lnk"
; vexa keeps the user's language choice in the System.ini of its folder.
!define SETTINGS_FILE "$INSTDIR\System.ini"
!define SETTINGS_SECTION "Image_Envirnment"

Var LanguageMode

Name "vexa ${VERSION}"
; The installation medium's launcher starts "setup.exe"; the manifest's asInvoker level (user)
; keeps Windows from guessing from that name that the installer wants an administrator.
!pragma warning disable 9000
OutFile "setup.exe"
InstallDir "$LOCALAPPDATA\Programs\vexa"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "vexa ${VERSION}"
Icon "vexa.ico"
UninstallIcon "vexa.ico"

VIProductVersion "${NUMERIC_VERSION}"
VIAddVersionKey "ProductName" "vexa"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "vexa ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "vexa developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "vexa"
  SetOutPath "$INSTDIR"
  ; An update replaces System.ini; the language choice in it stays.
  ReadINIStr $LanguageMode "${SETTINGS_FILE}" "${SETTINGS_SECTION}" "LanguageMode"
  !insertmacro InstallFiles
  ${If} $LanguageMode != ""
    WriteINIStr "${SETTINGS_FILE}" "${SETTINGS_SECTION}" "LanguageMode" $LanguageMode
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ; The shortcut's working folder is $OUTDIR: vexa runs in the folder that holds its System.ini.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\vexa.exe" "" "$INSTDIR\vexa.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "vexa"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vexa.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "vexa developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; The installed files one by one (System.ini among them, which vexa rewrites with the
  ; language choice, and what an interrupted rewrite of it leaves), never the folder's
  ; other contents: the folder may be one the user chose.
  !insertmacro RemoveFiles
  Delete "$INSTDIR\System.ini.tmp*"
  Delete "$INSTDIR\${UNINSTALLER}"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
