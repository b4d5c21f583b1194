; The Windows installer of Qorvel, made with makensis by the `installer` target. makensis is
; given on its command line:
;   VERSION       the project version (1.2.3)     VERSION_QUAD  the same with a fourth part
;   PROGRAM_DIR   the folder with qorvel.exe, LICENSE.txt and README.txt
;   ICON          the program's icon              OUTFILE       the installer to write
;   SIGN          (optional) a command that signs a program file in place, given its path
;
; Installs for the current user by default, without administrator rights; /ALLUSERS (or the
; choice on the first page) installs for all users, which needs them. /S installs and
; uninstalls silently; /D=folder chooses the folder.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Installed files get the time of the install: the installer keeps no time of its own.
SetDateSave off
; A file that cannot be written stops the install (silently too) instead of being skipped.
AllowSkipFiles off
ManifestDPIAware true
RequestExecutionLevel user

!ifdef SIGN
  ; The uninstaller is signed before it is packed into the installer, and the installer
  ; once written; a failed signature fails the build.
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define PRODUCT "Qorvel"
!define PUBLISHER "Velmar技术组"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Qorvel"
; The program's main window: while one exists, the program runs.
!define WINDOW_CLASS "QorvelMainWindow"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Var AllUsers   ; 1 when installing (or uninstalling) for all users
Var Writing    ; 1 once this install has begun to write files
Var ModeCurrent
Var ModeAll

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
Page custom InstallModePage InstallModeLeave
!insertmacro MUI_PAGE_LICENSE "${PROGRAM_DIR}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\qorvel.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language that matches the system's is used; English elsewhere.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString ModeTitle ${LANG_SIMPCHINESE} "安装方式"
LangString ModeTitle ${LANG_ENGLISH} "Installation mode"
LangString ModeSubtitle ${LANG_SIMPCHINESE} "选择为谁安装 ${PRODUCT}。"
LangString ModeSubtitle ${LANG_ENGLISH} "Choose who ${PRODUCT} is installed for."
LangString ModeCurrentUser ${LANG_SIMPCHINESE} "仅为我安装（不需要管理员权限）"
LangString ModeCurrentUser ${LANG_ENGLISH} "Only for me (no administrator rights needed)"
LangString ModeAllUsers ${LANG_SIMPCHINESE} "为这台电脑的所有用户安装（需要管理员权限）"
LangString ModeAllUsers ${LANG_ENGLISH} "For all users of this computer (needs administrator rights)"
LangString NeedAdmin ${LANG_SIMPCHINESE} "为所有用户安装需要管理员权限。请以管理员身份运行安装程序，或仅为当前用户安装。"
LangString NeedAdmin ${LANG_ENGLISH} "Installing for all users needs administrator rights. Run the installer as an administrator, or install only for yourself."
LangString Running ${LANG_SIMPCHINESE} "${PRODUCT} 正在运行。请先关闭它，然后点“重试”；点“取消”则不做任何更改。"
LangString Running ${LANG_ENGLISH} "${PRODUCT} is running. Close it, then choose Retry; Cancel changes nothing."

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
!macro VersionStrings LANG
  VIAddVersionKey /LANG=${LANG} "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=${LANG} "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=${LANG} "FileDescription" "${PRODUCT} 安装程序 (setup)"
  VIAddVersionKey /LANG=${LANG} "FileVersion" "${VERSION_QUAD}"
  VIAddVersionKey /LANG=${LANG} "ProductVersion" "${VERSION_QUAD}"
  VIAddVersionKey /LANG=${LANG} "LegalCopyright" "Copyright 2026 The Qorvel developers, MIT"
!macroend
!insertmacro VersionStrings ${LANG_SIMPCHINESE}
!insertmacro VersionStrings ${LANG_ENGLISH}

; Sets the folders, shortcuts and registry root for the mode in $AllUsers.
!macro UseMode UN
Function ${UN}UseMode
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro UseMode ""
!insertmacro UseMode "un."

; Quits with a message when all users are asked for without administrator rights.
!macro RequireAdminForAllUsers
  ${If} $AllUsers == 1
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
      MessageBox MB_ICONSTOP "$(NeedAdmin)" /SD IDOK
      SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
  ${EndIf}
!macroend

; Waits until no copy of the program runs (the user closes it and retries) or the user
; cancels, which aborts before anything is changed. Silently it cancels at once.
!macro WaitUntilNotRunning
  ${Do}
    StrCpy $1 0
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 <> 0
      StrCpy $1 1
    ${ElseIf} ${FileExists} "$INSTDIR\qorvel.exe"
      ; A copy of another session holds the file open.
      ClearErrors
      FileOpen $2 "$INSTDIR\qorvel.exe" a
      ${If} ${Errors}
        StrCpy $1 1
      ${Else}
        FileClose $2
      ${EndIf}
    ${EndIf}
    ${If} $1 == 0
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(Running)" /SD IDCANCEL IDCANCEL`
      Abort
    ${EndIf}
  ${Loop}
!macroend

Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  !insertmacro RequireAdminForAllUsers
  Call UseMode
  ; /D= sets the folder before this runs; otherwise the folder of an earlier install, or
  ; the default of the mode.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function InstallModePage
  !insertmacro MUI_HEADER_TEXT "$(ModeTitle)" "$(ModeSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "$(ModeCurrentUser)"
  Pop $ModeCurrent
  ${NSD_CreateRadioButton} 0 30u 100% 12u "$(ModeAllUsers)"
  Pop $ModeAll
  ${If} $AllUsers == 1
    ${NSD_Check} $ModeAll
  ${Else}
    ${NSD_Check} $ModeCurrent
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function InstallModeLeave
  ${NSD_GetState} $ModeAll $0
  ${If} $0 == ${BST_CHECKED}
  ${AndIf} $AllUsers == 0
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 == "admin"
      StrCpy $AllUsers 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      ; Start again with administrator rights, asked for by the system.
      HideWindow
      ExecShell "runas" "$EXEPATH" "/ALLUSERS"
      Quit
    ${EndIf}
  ${ElseIf} $0 != ${BST_CHECKED}
  ${AndIf} $AllUsers == 1
    StrCpy $AllUsers 0
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
  Call UseMode
FunctionEnd

Section "Qorvel"
  !insertmacro WaitUntilNotRunning
  StrCpy $Writing 1
  SetOutPath "$INSTDIR"
  ; An error writing a file stops the install; the uninstaller is written last, so a stopped
  ; install is never registered as a finished one.
  SetOverwrite on
  File "${PROGRAM_DIR}\qorvel.exe"
  File "${PROGRAM_DIR}\LICENSE.txt"
  File "${PROGRAM_DIR}\README.txt"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\qorvel.exe" "" "$INSTDIR\qorvel.exe" 0
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ${If} $AllUsers == 1
    StrCpy $0 " /ALLUSERS"
  ${Else}
    StrCpy $0 ""
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\qorvel.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"$0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S$0'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  IntFmt $1 "0x%08X" $1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

; A first install that stops part way takes away what it wrote; over an earlier install the
; earlier uninstaller and entry stay, and remove everything.
Function .onInstFailed
  ${If} $Writing == 1
  ${AndIfNot} ${FileExists} "$INSTDIR\uninstall.exe"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\qorvel.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    RMDir "$INSTDIR"
  ${EndIf}
FunctionEnd

Function un.onInit
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  !insertmacro RequireAdminForAllUsers
  Call un.UseMode
FunctionEnd

Section "Uninstall"
  !insertmacro WaitUntilNotRunning
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\qorvel.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: files a user put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
