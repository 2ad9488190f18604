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
; /Bridge (the desk bridge switched on: in the installing user's settings,
; or for an all-users install in the machine-wide settings each user's
; start from), /D=<folder> (last). Uninstaller: /S, /DeleteRecords.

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

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Karovex"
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
  Call ApplyMode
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

; Karovex\settings.ini in $APPDATA (the user's roaming folder, or
; ProgramData for all users) gets bridge=on; its other lines stay as they are.
Function SwitchBridgeOn
  CreateDirectory "$APPDATA\Karovex"
  StrCpy $2 "$APPDATA\Karovex\settings.ini"
  ClearErrors
  FileOpen $4 "$2.new" w
  IfErrors done
  FileOpen $3 "$2" r
  IfErrors written
  loop:
    FileRead $3 $1
    IfErrors closed
    StrCpy $0 $1 7
    StrCmp $0 "bridge=" loop
    FileWrite $4 $1
    StrCpy $0 $1 1 -1
    StrCmp $0 "$\n" loop
    FileWrite $4 "$\r$\n"  ; a last line without its end
    Goto loop
  closed:
    FileClose $3
  written:
    FileWrite $4 "bridge=on$\r$\n"
    FileClose $4
    Delete "$2"
    Rename "$2.new" "$2"
  done:
FunctionEnd

Section "-Program" SecProgram
  SetOutPath "$INSTDIR"
  Call CheckNotRunning
  Call DecideReaderLibrary
  File "${STAGE}\Karovex.exe"
  File "${STAGE}\README.txt"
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
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/Bridge" $1
  ${IfNot} ${Errors}
    Call SwitchBridgeOn
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "Karovex"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "Karovex"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Karovex.exe,0"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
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

Section "-un.Program"
  Call un.CheckNotRunning  ; first: nothing is deleted while Karovex runs
  Delete "$INSTDIR\Karovex.exe"
  Delete "$INSTDIR\README.txt"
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
