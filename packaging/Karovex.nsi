; The Karovex installer, made by make_package.py:
;   makensis -DARCH=x86|x64 -DVERSION=a.b.c.d -DSTAGE=<folder> -DOUTFILE=<file> -DICON=<ico> Karovex.nsi
;
; By default Karovex goes to the user's own programs folder
; (%LOCALAPPDATA%\Programs\Karovex): no administrator rights, and the
; program folder, where the reader library leaves the photo and the records
; folder lies, stays writable for the operator. An all-users install into
; Program Files is offered to an administrator only, and it grants the
; operators write access to the records folder and the photo file.
;
; Command line: /S (silent), /AllUsers (needs an elevated administrator),
; /Bridge (the desk bridge switched on), /Port=<n> (its port), /Origin=<web
; origin> (allowed; repeatable), /D=<folder> (last). For an all-users install
; the bridge's switches become the administrator's policy
; (HKLM\SOFTWARE\Policies\Karovex, which users cannot write and the program
; reads before their settings); for a per-user install they go into the
; installing user's settings file. A port or origin the program would refuse
; stops the install before anything is written (status 87). Uninstaller: /S,
; /DeleteRecords.

Unicode true
!if "${ARCH}" == "x64"
  Target amd64-unicode
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh
!include nsDialogs.nsh

; The installer's own plugin (kxsetup_plugin.cpp), built with the program.
!if "${ARCH}" == "x64"
  !addplugindir /amd64-unicode "$%KX_NSIS_PLUGINS%"
!else
  !addplugindir /x86-unicode "$%KX_NSIS_PLUGINS%"
!endif

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Karovex"
; The administrator's policies; names as in policy/policy_table.h.
!define POLICY_KEY "SOFTWARE\Policies\Karovex"
!define POLICY_ORIGINS "SOFTWARE\Policies\Karovex\BridgeAllowedOrigins"
!define ERROR_INVALID_PARAMETER 87
!define USERS_SID "*S-1-5-32-545"  ; BUILTIN\Users, whatever the system's language

Name "Karovex"
Caption "$(Caption)"
UninstallCaption "$(UnCaption)"
OutFile "${OUTFILE}"
InstallDir ""  ; chosen in .onInit from the install mode
BrandingText "Karovex ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

Var AllUsers     ; 1: for all users, into Program Files
Var IsAdmin      ; 1: the installer runs elevated
Var KeepReader   ; 1: the folder holds a reader library we did not put there
Var ModeDefault  ; the folder the mode chose, until the operator picks another
Var ModeCurrent  ; radio buttons of the mode page
Var ModeAll
Var Bridge       ; 1: /Bridge
Var Port         ; /Port= as the program keeps it, or ""
Var Origins      ; each /Origin= as the program keeps it, a blank between
Var OriginCount
Var UserSettings ; the installing user's settings folder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Karovex.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the fallback; Windows' own UI language picks the other.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"
!include "${__FILEDIR__}\texts.nsh"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Karovex"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Karovex 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "Karovex"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "(C) Karovex"

; ---------------------------------------------------------------- install

Function .onInit
!if "${ARCH}" == "x64"
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "$(NeedX64)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
!endif
  StrCpy $IsAdmin 0
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    ${If} $IsAdmin != 1
      MessageBox MB_ICONSTOP "$(NeedAdmin)" /SD IDOK
      SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  Call ReadSwitches
  SetShellVarContext current
  StrCpy $UserSettings "$APPDATA\Karovex"
  Call ApplyMode
FunctionEnd

; The next word of $R9 (the command line left) into $R8: up to a blank, or
; between quotes.
Function NextWord
  StrCpy $R8 ""
  ${Do}
    StrCpy $0 $R9 1
    ${If} $0 != " "
      ${ExitDo}
    ${EndIf}
    StrCpy $R9 $R9 "" 1
  ${Loop}
  StrCpy $1 " "
  ${If} $0 == '"'
    StrCpy $1 '"'
    StrCpy $R9 $R9 "" 1
  ${EndIf}
  ${Do}
    StrCpy $0 $R9 1
    ${If} $0 == ""
    ${OrIf} $0 == $1
      ${ExitDo}
    ${EndIf}
    StrCpy $R8 "$R8$0"
    StrCpy $R9 $R9 "" 1
  ${Loop}
  StrCpy $R9 $R9 "" 1  ; the blank or the closing quote
FunctionEnd

; The $R0th origin (from 1) of $Origins into $R1.
Function OriginAt
  StrCpy $R2 $Origins
  StrCpy $R3 1
  StrCpy $R1 ""
  ${Do}
    StrCpy $R4 $R2 1
    StrCpy $R2 $R2 "" 1
    ${If} $R4 != " "
    ${AndIf} $R4 != ""
      StrCpy $R1 "$R1$R4"
      ${Continue}
    ${EndIf}
    ${If} $R3 == $R0
      Return
    ${EndIf}
    StrCpy $R1 ""
    ${If} $R4 == ""
      Return
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${Loop}
FunctionEnd

; /Bridge, /Port= and every /Origin=, judged by the program's own rules
; before anything is installed: a value the program would refuse would
; leave a desk that does not do what was asked.
Function ReadSwitches
  StrCpy $Bridge 0
  StrCpy $Port ""
  StrCpy $Origins ""
  StrCpy $OriginCount 0
  ${GetParameters} $R9
  ${DoWhile} $R9 != ""
    Call NextWord
    StrCpy $0 $R8 8
    StrCpy $1 $R8 6
    ${If} $R8 == "/Bridge"
      StrCpy $Bridge 1
    ${ElseIf} $1 == "/Port="
      StrCpy $2 $R8 "" 6
      kxsetup::CheckPort "$2"
      Pop $Port
      ${If} $Port == ""
        MessageBox MB_ICONSTOP "$(BadPort)" /SD IDOK
        SetErrorLevel ${ERROR_INVALID_PARAMETER}
        Quit
      ${EndIf}
    ${ElseIf} $0 == "/Origin="
      StrCpy $2 $R8 "" 8
      kxsetup::CheckOrigin "$2"
      Pop $3
      ${If} $3 == ""
        MessageBox MB_ICONSTOP "$(BadOrigin)" /SD IDOK
        SetErrorLevel ${ERROR_INVALID_PARAMETER}
        Quit
      ${EndIf}
      ${For} $R0 1 $OriginCount
        Call OriginAt
        ${If} $R1 S== $3
          ${ExitFor}
        ${EndIf}
      ${Next}
      ${If} $R0 > $OriginCount  ; not there yet
        ${If} $Origins != ""
          StrCpy $Origins "$Origins "
        ${EndIf}
        StrCpy $Origins "$Origins$3"
        IntOp $OriginCount $OriginCount + 1
      ${EndIf}
    ${EndIf}
  ${Loop}
FunctionEnd

; Shell folders and the default folder of the chosen mode; an earlier
; install of that mode is installed over in its own folder. /D= wins.
Function ApplyMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
!if "${ARCH}" == "x64"
    StrCpy $1 "$PROGRAMFILES64\Karovex"
!else
    StrCpy $1 "$PROGRAMFILES32\Karovex"
!endif
  ${Else}
    SetShellVarContext current
    ReadRegStr $0 HKCU "${UNINST_KEY}" "InstallLocation"
    GetKnownFolderPath $1 {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}  ; FOLDERID_UserProgramFiles
    ${If} $1 == ""
      StrCpy $1 "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $1 "$1\Karovex"
  ${EndIf}
  ${If} $0 != ""
    StrCpy $1 $0
  ${EndIf}
  ${If} $INSTDIR == ""
  ${OrIf} $INSTDIR == $ModeDefault  ; the other mode's default, not the operator's choice
    StrCpy $INSTDIR $1
  ${EndIf}
  StrCpy $ModeDefault $1
FunctionEnd

Function ModePage
  !insertmacro MUI_HEADER_TEXT "$(ModeTitle)" "$(ModeSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "$(ModeCurrent)"
  Pop $ModeCurrent
  ${NSD_CreateLabel} 12u 24u 95% 20u "$(ModeCurrentNote)"
  Pop $0
  ${NSD_CreateRadioButton} 0 54u 100% 12u "$(ModeAll)"
  Pop $ModeAll
  ${NSD_CreateLabel} 12u 68u 95% 30u "$(ModeAllNote)"
  Pop $0
  ${If} $IsAdmin != 1
    EnableWindow $ModeAll 0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $ModeAll
  ${Else}
    ${NSD_Check} $ModeCurrent
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeAll $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call ApplyMode
FunctionEnd

; A VXReadcarder.dll that this installer did not put there (a reader
; maker's, put in place by the operator) is kept: an update must not swap
; the real reader for the simulated one. Ours is known by its file time,
; noted at install.
Function DecideReaderLibrary
  StrCpy $KeepReader 0
  ${If} ${FileExists} "$INSTDIR\VXReadcarder.dll"
    ReadRegStr $0 SHCTX "${UNINST_KEY}" "ReaderLibraryTime"
    GetFileTime "$INSTDIR\VXReadcarder.dll" $1 $2
    ${If} $0 != "$1.$2"
      StrCpy $KeepReader 1
    ${EndIf}
  ${EndIf}
FunctionEnd

; A running Karovex holds its files: ask the operator to leave it first.
; A running program's file cannot be opened for writing (under Wine too).
; Cancelling, or running silently, stops the install or the uninstall
; (status 2) before it changed anything: past a running Karovex, an
; uninstall took the images but not the index the program holds open, nor
; the program, and reported success.
!macro CHECK_NOT_RUNNING UN
Function ${UN}CheckNotRunning
  ${DoWhile} ${FileExists} "$INSTDIR\Karovex.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\Karovex.exe" a
    ${IfNot} ${Errors}
      FileClose $0
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDCANCEL IDRETRY retry
    Abort
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro CHECK_NOT_RUNNING ""
!insertmacro CHECK_NOT_RUNNING "un."

; Operators are not administrators: give the Users group modify rights on
; the records folder and on the photo file the reader library rewrites.
Function GrantOperators
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$INSTDIR\CardBmp" /grant ${USERS_SID}:(OI)(CI)M'
  Pop $0
  ${If} $0 == 0
    ${IfNot} ${FileExists} "$INSTDIR\zp.bmp"
      FileOpen $1 "$INSTDIR\zp.bmp" w
      FileClose $1
    ${EndIf}
    nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$INSTDIR\zp.bmp" /grant ${USERS_SID}:M'
    Pop $0
  ${EndIf}
  ${If} $0 != 0
    MessageBox MB_ICONSTOP "$(GrantFailed)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

; The bridge's switches in the installing user's settings file
; (Karovex\settings.ini in the roaming application data folder): lines they
; replace go, the others stay as they are; origins are added to those there.
Function WriteUserSettings
  ${If} $Bridge == 0
  ${AndIf} $Port == ""
  ${AndIf} $OriginCount == 0
    Return
  ${EndIf}
  CreateDirectory "$UserSettings"
  StrCpy $2 "$UserSettings\settings.ini"
  ClearErrors
  FileOpen $4 "$2.setup" w
  IfErrors done
  FileOpen $3 "$2" r
  IfErrors written
  ${Do}
    FileRead $3 $1
    ${If} ${Errors}
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $1 7
    ${If} $Bridge == 1
    ${AndIf} $0 == "bridge="
      ${Continue}
    ${EndIf}
    StrCpy $0 $1 5
    ${If} $Port != ""
    ${AndIf} $0 == "port="
      ${Continue}
    ${EndIf}
    FileWrite $4 $1
    StrCpy $0 $1 1 -1
    ${IfThen} $0 != "$\n" ${|} FileWrite $4 "$\r$\n" ${|}  ; a last line without its end
  ${Loop}
  FileClose $3
  written:
  ${IfThen} $Bridge == 1 ${|} FileWrite $4 "bridge=on$\r$\n" ${|}
  ${IfThen} $Port != "" ${|} FileWrite $4 "port=$Port$\r$\n" ${|}
  ${For} $R0 1 $OriginCount
    Call OriginAt
    FileWrite $4 "origin=$R1$\r$\n"
  ${Next}
  FileClose $4
  Delete "$2"
  Rename "$2.setup" "$2"
  done:
FunctionEnd

; Policies live in the 64-bit registry on 64-bit Windows, where the program
; reads them whatever its own bitness; the uninstall entry of the x86
; package stays in its own view.
!macro PolicyView
!if "${ARCH}" != "x64"
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!endif
!macroend
!macro OwnView
!if "${ARCH}" != "x64"
  SetRegView default
!endif
!macroend

; For all users the bridge's switches are the administrator's policy. What
; is written is noted under the uninstall entry, so that the uninstaller
; removes exactly that: a value while it still holds what was written, a
; key only if this installer made it and it is empty.
Function WritePolicies
  ${If} $Bridge == 0
  ${AndIf} $Port == ""
  ${AndIf} $OriginCount == 0
    Return
  ${EndIf}
  !insertmacro PolicyView
  ClearErrors
  EnumRegValue $0 HKLM "${POLICY_KEY}" 0
  ${If} ${Errors}
    StrCpy $5 1  ; made now
  ${Else}
    StrCpy $5 0
  ${EndIf}
  StrCpy $6 0
  ${If} $OriginCount > 0
    ClearErrors
    EnumRegValue $0 HKLM "${POLICY_ORIGINS}" 0
    ${If} ${Errors}
      StrCpy $6 1  ; made now
    ${Else}
      ; The list is the command line's, whole: none of an earlier one stays.
      DeleteRegKey HKLM "${POLICY_ORIGINS}"
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${If} $Bridge == 1
    WriteRegDWORD HKLM "${POLICY_KEY}" "BridgeEnabled" 1
  ${EndIf}
  ${If} $Port != ""
    WriteRegDWORD HKLM "${POLICY_KEY}" "BridgePort" $Port
  ${EndIf}
  ${For} $R0 1 $OriginCount
    Call OriginAt
    WriteRegStr HKLM "${POLICY_ORIGINS}" "$R0" "$R1"
  ${Next}
  ${If} ${Errors}
    !insertmacro OwnView
    MessageBox MB_ICONSTOP "$(PolicyFailed)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  !insertmacro OwnView
  ${IfThen} $5 == 1 ${|} WriteRegDWORD HKLM "${UNINST_KEY}" "PolicyKeyMade" 1 ${|}
  ${IfThen} $6 == 1 ${|} WriteRegDWORD HKLM "${UNINST_KEY}" "PolicyOriginsKeyMade" 1 ${|}
  ${IfThen} $Bridge == 1 ${|} WriteRegDWORD HKLM "${UNINST_KEY}" "PolicyBridgeEnabled" 1 ${|}
  ${IfThen} $Port != "" ${|} WriteRegDWORD HKLM "${UNINST_KEY}" "PolicyBridgePort" $Port ${|}
  ${If} $OriginCount > 0
    ReadRegDWORD $7 HKLM "${UNINST_KEY}" "PolicyOrigins"  ; an earlier install's
    ${For} $R0 1 $7
      DeleteRegValue HKLM "${UNINST_KEY}" "PolicyOrigin$R0"
    ${Next}
    WriteRegDWORD HKLM "${UNINST_KEY}" "PolicyOrigins" $OriginCount
    ${For} $R0 1 $OriginCount
      Call OriginAt
      WriteRegStr HKLM "${UNINST_KEY}" "PolicyOrigin$R0" "$R1"
    ${Next}
  ${EndIf}
FunctionEnd

Section "-Program" SecProgram
  SetOutPath "$INSTDIR"
  Call CheckNotRunning
  Call DecideReaderLibrary
  File "${STAGE}\Karovex.exe"
  File "${STAGE}\README.txt"
  ; The administrator's templates (ADMX and its ADML files), as the package
  ; carries them.
!if /FileExists "${STAGE}\policies\*"
  SetOutPath "$INSTDIR\policies"
  File /r "${STAGE}\policies\*"
  SetOutPath "$INSTDIR"
!endif
  ${If} $KeepReader == 1
    DetailPrint "$(KeptReader)"
  ${Else}
    File "${STAGE}\VXReadcarder.dll"
    GetFileTime "$INSTDIR\VXReadcarder.dll" $1 $2
    WriteRegStr SHCTX "${UNINST_KEY}" "ReaderLibraryTime" "$1.$2"
  ${EndIf}
  CreateDirectory "$INSTDIR\CardBmp"  ; records already there stay
  ${If} $AllUsers == 1
    Call GrantOperators
    Call WritePolicies
  ${Else}
    Call WriteUserSettings
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "Karovex"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "Karovex"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Karovex.exe,0"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "SettingsFolder" "$UserSettings"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" $0

  CreateShortcut "$SMPROGRAMS\Karovex.lnk" "$INSTDIR\Karovex.exe" "" "$INSTDIR\Karovex.exe" 0
SectionEnd

Section "$(SecDesktop)" SecDesktop
  SetOutPath "$INSTDIR"  ; the shortcut's working folder
  CreateShortcut "$DESKTOP\Karovex.lnk" "$INSTDIR\Karovex.exe" "" "$INSTDIR\Karovex.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "$(SecDesktopNote)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; -------------------------------------------------------------- uninstall

; The policy values the installer wrote (see WritePolicies).
Function un.RemovePolicies
  ClearErrors
  ReadRegDWORD $0 SHCTX "${UNINST_KEY}" "PolicyBridgeEnabled"
  ${IfNot} ${Errors}
    !insertmacro PolicyView
    ReadRegDWORD $1 HKLM "${POLICY_KEY}" "BridgeEnabled"
    ${IfThen} $1 == $0 ${|} DeleteRegValue HKLM "${POLICY_KEY}" "BridgeEnabled" ${|}
    !insertmacro OwnView
  ${EndIf}
  ClearErrors
  ReadRegDWORD $0 SHCTX "${UNINST_KEY}" "PolicyBridgePort"
  ${IfNot} ${Errors}
    !insertmacro PolicyView
    ReadRegDWORD $1 HKLM "${POLICY_KEY}" "BridgePort"
    ${IfThen} $1 == $0 ${|} DeleteRegValue HKLM "${POLICY_KEY}" "BridgePort" ${|}
    !insertmacro OwnView
  ${EndIf}
  ReadRegDWORD $2 SHCTX "${UNINST_KEY}" "PolicyOrigins"
  ${For} $3 1 $2
    ReadRegStr $0 SHCTX "${UNINST_KEY}" "PolicyOrigin$3"
    !insertmacro PolicyView
    ReadRegStr $1 HKLM "${POLICY_ORIGINS}" "$3"
    ${IfThen} $1 S== $0 ${|} DeleteRegValue HKLM "${POLICY_ORIGINS}" "$3" ${|}
    !insertmacro OwnView
  ${Next}
  ReadRegDWORD $4 SHCTX "${UNINST_KEY}" "PolicyOriginsKeyMade"
  ReadRegDWORD $5 SHCTX "${UNINST_KEY}" "PolicyKeyMade"
  !insertmacro PolicyView
  ${IfThen} $4 == 1 ${|} DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${POLICY_ORIGINS}" ${|}
  ${IfThen} $5 == 1 ${|} DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${POLICY_KEY}" ${|}
  !insertmacro OwnView
FunctionEnd

; The installing user's settings (origins allowed, the access token), with
; the copies set aside beside them and any new file a save left: a
; reinstall must not come back serving.
Function un.RemoveUserSettings
  ReadRegStr $0 SHCTX "${UNINST_KEY}" "SettingsFolder"
  ${If} $0 == ""  ; an install of an earlier version: the user's own, for a per-user one
    ReadRegStr $1 HKLM "${UNINST_KEY}" "InstallLocation"
    ${IfThen} $1 != $INSTDIR ${|} StrCpy $0 "$APPDATA\Karovex" ${|}
  ${EndIf}
  ${If} $0 != ""
    Delete "$0\settings.ini"
    Delete "$0\settings.ini.*"
    RMDir "$0"
  ${EndIf}
FunctionEnd

Section "-un.Program"
  Call un.CheckNotRunning  ; first: nothing is deleted while Karovex runs
  Call un.RemovePolicies
  Call un.RemoveUserSettings
  Delete "$INSTDIR\Karovex.exe"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\policies"
  Delete "$INSTDIR\zp.bmp"  ; the last holder's photo
  ; Our own reader library only: a maker's stays with the files it came with.
  ReadRegStr $0 SHCTX "${UNINST_KEY}" "ReaderLibraryTime"
  GetFileTime "$INSTDIR\VXReadcarder.dll" $1 $2
  ${If} $0 == "$1.$2"
    Delete "$INSTDIR\VXReadcarder.dll"
  ${EndIf}
  Delete "$SMPROGRAMS\Karovex.lnk"
  Delete "$DESKTOP\Karovex.lnk"
  DeleteRegKey SHCTX "${UNINST_KEY}"
  Delete "$INSTDIR\uninstall.exe"
SectionEnd

Section /o "un.$(SecUnRecords)" SecUnRecords
  RMDir /r "$INSTDIR\CardBmp"  ; the images and their index, records.db with its -wal and -shm
SectionEnd

Section "-un.Folders"
  RMDir "$INSTDIR\CardBmp"  ; only when empty
  RMDir "$INSTDIR"
SectionEnd

Function un.onInit
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
  ; An all-users install is the one HKLM names at this folder.
  ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "$(UnNeedAdmin)" /SD IDOK
      SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DeleteRecords" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnRecords}
  ${EndIf}
FunctionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnRecords} "$(SecUnRecordsNote)"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
