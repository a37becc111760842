; The Windows installer, made by scripts/windows/package.sh with Debian's makensis:
;   makensis -DVERSION=... -DSTAGE=... -DPRESET_LIST=... -DOUTFILE=... calvetra.nsi
; STAGE is the unpacked zip's folder; PRESET_LIST (an .nsh file of Delete lines) names the factory
; .vstpreset files, so the uninstaller removes those and nothing a user saved beside them.
; A 64-bit installer for a 64-bit product (Debian's NSIS has the amd64 stubs).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Calvetra"
!define COMPANY "Ostrelind"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; Where VST3 hosts look for presets every user shares (under C:\ProgramData), and where the
; window keeps a user's .varnokST files (in the Documents folder, the same as VST3 hosts' own).
!define PRESET_SUBFOLDER "VST3 Presets\${COMPANY}\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "LegalCopyright" "GNU General Public License version 3"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\licences\GPL-3.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows."
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "${PRODUCT}"
    SetShellVarContext all

    ; The app, with the factory presets where it looks for them (share\calvetra\presets beside
    ; it): the first time a user's window needs its missing preset folder, it fills it from there.
    SetOutPath "$INSTDIR"
    File "${STAGE}\Calvetra.exe"
    File "${STAGE}\README.txt"
    SetOutPath "$INSTDIR\licences"
    File /r "${STAGE}\licences\*.*"
    SetOutPath "$INSTDIR\share\calvetra\presets"
    File "${STAGE}\share\calvetra\presets\*.varnokST"

    ; The plug-in: the whole bundle in the folder every VST3 host searches.
    RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    SetOutPath "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    File /r "${STAGE}\${PRODUCT}.vst3\*.*"

    SetOutPath "$APPDATA\${PRESET_SUBFOLDER}"
    File "${STAGE}\VST3 Presets\*.vstpreset"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Calvetra.exe"

    ; The installing user's own preset folder, where the window looks; a preset the user has
    ; already changed there is kept.
    SetShellVarContext current
    SetOutPath "$DOCUMENTS\${PRESET_SUBFOLDER}"
    SetOverwrite off
    File "${STAGE}\share\calvetra\presets\*.varnokST"
    SetOverwrite on
    SetShellVarContext all

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Calvetra.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Users' own preset folders and settings are theirs and stay.
Section "Uninstall"
    SetShellVarContext all

    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"

    !include "${PRESET_LIST}"
    RMDir "$APPDATA\${PRESET_SUBFOLDER}"
    RMDir "$APPDATA\VST3 Presets\${COMPANY}"

    Delete "$INSTDIR\Calvetra.exe"
    Delete "$INSTDIR\README.txt"
    RMDir /r "$INSTDIR\licences"
    RMDir /r "$INSTDIR\share"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
