; The Windows installer: the programs into Program Files, one Start-menu entry, an uninstaller
; and its entry among the installed programs (the only registry key it writes). /S installs
; and uninstalls without asking.
; makensis -DVERSION=1.0 -DFILE_VERSION=1.0.0.0 -DPROGRAMS=<programs.nsh> -DOUTFILE=<setup.exe> szenkonv.nsi
; PROGRAMS defines the macros InstallPrograms and RemovePrograms, and WINDOW_PROGRAM when the
; window program is among them (written by cmake/WindowsInstaller.cmake).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "${PROGRAMS}"

!define PRODUCT "Veltrom Szenario Konverter"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeltromSzenarioKonverter"
!define LINK "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUCT} – Installation"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Veltrom"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Section
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  !insertmacro InstallPrograms
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The window program when it is there; otherwise a console that shows the batch command's help.
!ifdef WINDOW_PROGRAM
  CreateShortcut "${LINK}" "$INSTDIR\${WINDOW_PROGRAM}"
!else
  CreateShortcut "${LINK}" "$SYSDIR\cmd.exe" '/k "$INSTDIR\szenkonv-batch.exe" --help'
!endif
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Veltrom"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
!ifdef WINDOW_PROGRAM
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${WINDOW_PROGRAM}"
!endif
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "${LINK}"
  !insertmacro RemovePrograms
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
