; The Windows installer: Zagruzchik.exe and zagruzchik-send.exe for all users (Program Files)
; or for the current user alone, a Start-menu entry, an entry in Apps & features, "Open with"
; for MP3 files, zagruzchik-send.exe on PATH if asked, and a check for the FTDI driver's
; ftd2xx.dll. Built by cmake/windows_installer.cmake, which defines:
;   VERSION BITS (32 or 64) PROGRAM SENDER PATH_ENTRY README LICENSE ICON OUTFILE OTHER_INSTALLER
;
; Command line, besides NSIS's own /S (silent) and /D=FOLDER (last):
;   /AllUsers /CurrentUser   install for all users (the default with administrator rights) or
;                            for the current user
;   /AddToPath               tick "zagruzchik-send.exe on PATH"
;   /Log=FILE                write what was done and what was found (UTF-16) to FILE
;
; One installation at a time: an earlier one, for this user or for all users, by this installer
; or by the one of the other width, is removed before the new one goes in (the directory page
; proposes its folder). The folder must be new, empty, or an earlier installation's: files that
; the installer did not put there are never overwritten, and so never deleted by the uninstaller.
Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
!if ${BITS} == 64
  Target amd64-unicode
!else
  Target x86-unicode
!endif

!define PRODUCT "Загрузчик"
!define PUBLISHER "Zagruzchik developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zagruzchik"
!define PROGID "Zagruzchik.mp3"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=0 FileDescription "${PRODUCT} ${VERSION} (${BITS}-bit) setup"
VIAddVersionKey /LANG=0 LegalCopyright "MIT licence"

; Administrators choose between all users and themselves; other users install for themselves.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR Zagruzchik
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME InstallLocation
!define MULTIUSER_INSTALLMODE_FUNCTION FolderForMode
!if ${BITS} == 64
  !define MULTIUSER_USE_PROGRAMFILES64
!endif
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "$(AdminRequired)"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "$(AdminRequired)"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include x64.nsh

Var Log           ; the handle of /Log=FILE's file, or empty
Var DriverText    ; the finish page's text
Var DriverAt      ; the folder whose ftd2xx.dll the programs will load
Var DriverOther   ; a folder whose ftd2xx.dll has another width
Var Made          ; what the installation made that may hold other things later (MADE_*)
Var Requested     ; the folder that /D= named, or empty
Var EarlierUser   ; the folders of earlier installations: for the current user,
Var EarlierAll    ; for all users,
Var EarlierOther  ; for all users by the installer of the other width (its registry view)
Var DirectoryText ; the directory page's text

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE DirectoryPre
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!define MUI_DIRECTORYPAGE_TEXT_TOP "$DirectoryText"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "$(FinishTitle)"
!define MUI_FINISHPAGE_TEXT "$DriverText"
!define MUI_FINISHPAGE_TEXT_LARGE
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The pages follow the system's language: Russian there, English everywhere else.
!insertmacro MUI_LANGUAGE English
!insertmacro MUI_LANGUAGE Russian
!include /CHARSET=UTF8 installer_texts.nsh


; Containers that the installation made, in the record's "Made" value: the uninstaller removes
; them when they are empty, and only when the installation made them.
!define MADE_PARENT 1        ; the folder that holds the install folder (%LOCALAPPDATA%\Programs)
!define MADE_UNINSTALL 2     ; ...\CurrentVersion\Uninstall
!define MADE_APPLICATIONS 4  ; Software\Classes\Applications
!define MADE_MP3 8           ; Software\Classes\.mp3
!define MADE_OPENWITH 16     ; Software\Classes\.mp3\OpenWithProgids

; Adds BIT to $Made when SHCTX\KEY does not exist yet.
!macro MadeIfMissing BIT KEY
  ClearErrors
  EnumRegKey $R2 SHCTX "${KEY}" 0
  ${If} ${Errors}
    IntOp $Made $Made | ${BIT}
  ${EndIf}
!macroend

; Removes SHCTX\KEY, when empty, if the installation made it.
!macro RemoveIfMade BIT KEY
  IntOp $R2 $Made & ${BIT}
  ${If} $R2 <> 0
    DeleteRegKey /ifempty SHCTX "${KEY}"
  ${EndIf}
!macroend

; TEXT goes to the details list and to /Log's file.
!macro Note TEXT
  DetailPrint "${TEXT}"
  ${If} $Log != ""
    FileWriteUTF16LE $Log "${TEXT}$\r$\n"
  ${EndIf}
!macroend

;--------------------------------------------------------------------------------------------
Section "-Programs" SectionPrograms
  ; The containers that the earlier installation in this mode made count as made by this one
  ; (they are removed only when empty), the parent folder where it is the same.
  ReadRegStr $R5 SHCTX "${UNINSTALL_KEY}" InstallLocation
  ReadRegDWORD $R6 SHCTX "${UNINSTALL_KEY}" Made
  Call RemoveEarlier
  IntOp $Made $R6 + 0
  ${GetParent} "$R5" $R5
  ${GetParent} "$INSTDIR" $R0
  ${If} $R5 != $R0
    IntOp $R1 ${MADE_PARENT} ~
    IntOp $Made $Made & $R1
  ${EndIf}
  ${IfNot} ${FileExists} "$R0\*.*"
    IntOp $Made $Made | ${MADE_PARENT}
  ${EndIf}
  !insertmacro MadeIfMissing ${MADE_UNINSTALL} "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  SetOutPath "$INSTDIR"
  File "/oname=Zagruzchik.exe" "${PROGRAM}"
  File "/oname=zagruzchik-send.exe" "${SENDER}"
  File "/oname=README.txt" "${README}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\Zagruzchik.exe"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\Zagruzchik.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" Made $Made
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize $0
  ${If} $MultiUser.InstallMode == AllUsers
    !insertmacro Note "$(InstalledAllUsers)"
  ${Else}
    !insertmacro Note "$(InstalledCurrentUser)"
  ${EndIf}
SectionEnd

; "Open with": a ProgID of its own listed for .mp3, never the default for .mp3.
Section "$(SectionOpenWith)" SectionOpenWith
  !insertmacro MadeIfMissing ${MADE_APPLICATIONS} "Software\Classes\Applications"
  !insertmacro MadeIfMissing ${MADE_MP3} "Software\Classes\.mp3"
  !insertmacro MadeIfMissing ${MADE_OPENWITH} "Software\Classes\.mp3\OpenWithProgids"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" Made $Made
  WriteRegStr SHCTX "Software\Classes\Applications\Zagruzchik.exe" FriendlyAppName "${PRODUCT}"
  WriteRegStr SHCTX "Software\Classes\Applications\Zagruzchik.exe\SupportedTypes" ".mp3" ""
  WriteRegStr SHCTX "Software\Classes\Applications\Zagruzchik.exe\shell\open\command" "" '"$INSTDIR\Zagruzchik.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "$(ProgIdName)"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\Zagruzchik.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\Zagruzchik.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.mp3\OpenWithProgids" "${PROGID}" ""
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
SectionEnd

; zagruzchik-send.exe on PATH: all users' PATH for an installation for all users, the user's
; own otherwise. How the entry went in is kept in the uninstall record for the uninstaller.
Section /o "$(SectionPath)" SectionPath
  InitPluginsDir
  File "/oname=$PLUGINSDIR\path_entry.exe" "${PATH_ENTRY}"
  Call PathScope
  Pop $1
  StrCpy $0 2
  ExecWait '"$PLUGINSDIR\path_entry.exe" add $1 "$INSTDIR"' $0
  ${If} $0 >= 10
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" PathEntry $0
    !insertmacro Note "$(PathAdded)"
  ${ElseIf} $0 == 0
    !insertmacro Note "$(PathAlready)"
  ${Else}
    !insertmacro Note "$(PathFailed)"
  ${EndIf}
SectionEnd

Section "-Driver"
  Call CheckDriver
  !insertmacro Note "$DriverText"
  ${If} $Log != ""
    FileClose $Log
    StrCpy $Log ""
  ${EndIf}
SectionEnd

;--------------------------------------------------------------------------------------------
!macro PATH_SCOPE UN
Function ${UN}PathScope
  ${If} $MultiUser.InstallMode == AllUsers
    Push all
  ${Else}
    Push user
  ${EndIf}
FunctionEnd
!macroend
!insertmacro PATH_SCOPE ""
!insertmacro PATH_SCOPE "un."

; $R0: a file. $R1: 32 or 64 for a DLL of x86 or x86-64, "other" for any other file, "" when
; there is none.
Function DllWidth
  StrCpy $R1 ""
  ClearErrors
  FileOpen $R2 "$R0" r
  ${If} ${Errors}
    Return
  ${EndIf}
  StrCpy $R1 other
  ; The PE header's offset at 0x3C, the machine field 4 bytes into that header.
  FileSeek $R2 0x3C SET
  FileReadByte $R2 $R3
  FileReadByte $R2 $R4
  FileReadByte $R2 $R5
  FileReadByte $R2 $R6
  IntOp $R4 $R4 << 8
  IntOp $R5 $R5 << 16
  IntOp $R6 $R6 << 24
  IntOp $R3 $R3 | $R4
  IntOp $R3 $R3 | $R5
  IntOp $R3 $R3 | $R6
  IntOp $R3 $R3 + 4
  FileSeek $R2 $R3 SET
  FileReadByte $R2 $R4
  FileReadByte $R2 $R5
  ${IfNot} ${Errors}
    IntOp $R5 $R5 << 8
    IntOp $R4 $R4 | $R5
    ${If} $R4 = 0x8664
      StrCpy $R1 64
    ${ElseIf} $R4 = 0x14C
      StrCpy $R1 32
    ${EndIf}
  ${EndIf}
  FileClose $R2
FunctionEnd

; $R0: a folder; sets $DriverAt when its ftd2xx.dll has the programs' width, $DriverOther when
; it has another.
Function TryDriverFolder
  ${If} $DriverAt != ""
  ${OrIf} $R0 == ""
    Return
  ${EndIf}
  Push $R0
  StrCpy $R0 "$R0\ftd2xx.dll"
  Call DllWidth
  Pop $R0
  ${If} $R1 == ${BITS}
    StrCpy $DriverAt $R0
  ${ElseIf} $R1 != ""
  ${AndIf} $DriverOther == ""
    StrCpy $DriverOther $R0
  ${EndIf}
FunctionEnd

; Where Windows looks for the DLL of a program in the install folder: that folder, the system
; folder of the program's width (this installer's own $SYSDIR: it has the programs' width, so
; a 32-bit one sees SysWOW64 on 64-bit Windows), the Windows folder, then the folders on PATH.
Function CheckDriver
  StrCpy $DriverAt ""
  StrCpy $DriverOther ""
  StrCpy $R0 "$INSTDIR"
  Call TryDriverFolder
  StrCpy $R0 "$SYSDIR"
  Call TryDriverFolder
  StrCpy $R0 "$WINDIR"
  Call TryDriverFolder
  ; PATH's folders from the PATH editor, one a line: NSIS's own strings would get nothing of a
  ; PATH longer than 1023 characters.
  InitPluginsDir
  File "/oname=$PLUGINSDIR\path_entry.exe" "${PATH_ENTRY}"
  ExecWait '"$PLUGINSDIR\path_entry.exe" folders "$PLUGINSDIR\path-folders.txt"'
  ClearErrors
  FileOpen $R7 "$PLUGINSDIR\path-folders.txt" r
  ${IfNot} ${Errors}
    ${Do}
      FileReadUTF16LE $R7 $R0
      ${If} ${Errors}
        ${ExitDo}
      ${EndIf}
      StrCpy $R8 $R0 "" -2
      ${If} $R8 == "$\r$\n"
        StrCpy $R0 $R0 -2
      ${EndIf}
      Call TryDriverFolder
    ${Loop}
    FileClose $R7
  ${EndIf}

  ${If} $DriverAt != ""
    StrCpy $DriverText "$(DriverFound)"
  ${ElseIf} $DriverOther != ""
    StrCpy $DriverText "$(DriverMissing)$\r$\n$\r$\n$(DriverOtherWidth)"
  ${Else}
    StrCpy $DriverText "$(DriverMissing)"
  ${EndIf}
FunctionEnd

;--------------------------------------------------------------------------------------------
; Called by MultiUser whenever the install mode is set: the folder that /D= named, else the
; folder of the earlier installation in this mode, else MultiUser's default.
Function FolderForMode
  ${If} $Requested != ""
    StrCpy $INSTDIR $Requested
  ${Else}
    ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" InstallLocation
    ${If} $R0 != ""
      StrCpy $INSTDIR $R0
    ${EndIf}
  ${EndIf}
FunctionEnd

; The folders of the earlier installations that the uninstall records name.
Function FindEarlier
  ReadRegStr $EarlierUser HKCU "${UNINSTALL_KEY}" InstallLocation
  ReadRegStr $EarlierAll HKLM "${UNINSTALL_KEY}" InstallLocation
  StrCpy $EarlierOther ""
  !if ${BITS} == 64
    SetRegView 32
    ReadRegStr $EarlierOther HKLM "${UNINSTALL_KEY}" InstallLocation
    SetRegView default
  !else
    ${If} ${RunningX64}  ; 64-bit Windows, where a 64-bit installer's record is in the other view
      SetRegView 64
      ReadRegStr $EarlierOther HKLM "${UNINSTALL_KEY}" InstallLocation
      SetRegView default
    ${EndIf}
  !endif
FunctionEnd

; Why $INSTDIR cannot take the installation, in $R0, or empty when it can. $R1: 1 for a /D=
; that NSIS did not take, whose form is checked here.
Function CheckFolder
  StrCpy $R0 ""
  StrCpy $R2 $INSTDIR 2 1  ; "C:\..."
  StrCpy $R3 $INSTDIR 2    ; "\\server\share\..."
  ${If} ${FileExists} "$INSTDIR"
  ${AndIfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $R0 "$(FolderIsFile)"
  ${ElseIf} $R1 == 1
  ${AndIf} $R2 != ":\"
  ${AndIf} $R3 != "\\"
    StrCpy $R0 "$(FolderNotFull)"
  ${ElseIf} $INSTDIR != $EarlierUser
  ${AndIf} $INSTDIR != $EarlierAll
  ${AndIf} $INSTDIR != $EarlierOther
    ClearErrors
    FindFirst $R2 $R3 "$INSTDIR\*.*"
    ${DoUntil} ${Errors}
      ${If} $R3 != "."
      ${AndIf} $R3 != ".."
        StrCpy $R0 "$(FolderNotEmpty)"
        ${Break}
      ${EndIf}
      FindNext $R2 $R3
    ${Loop}
    FindClose $R2
  ${EndIf}
FunctionEnd

; The directory page says that an earlier installation is replaced.
Function DirectoryPre
  StrCpy $DirectoryText "$(^DirText)"
  StrCpy $R0 $EarlierUser
  ${If} $R0 == ""
    StrCpy $R0 $EarlierAll
  ${EndIf}
  ${If} $R0 == ""
    StrCpy $R0 $EarlierOther
  ${EndIf}
  ${If} $R0 != ""
    StrCpy $DirectoryText "$(ReplacesEarlier)"
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  StrCpy $R1 0
  Call CheckFolder
  ${If} $R0 != ""
    MessageBox MB_OK|MB_ICONSTOP "$R0"
    Abort
  ${EndIf}
FunctionEnd

; TEXT to the user (and to /Log's file), then the installer ends with exit status 2.
!macro Refuse TEXT
  ${If} $Log != ""
    FileWriteUTF16LE $Log "${TEXT}$\r$\n"
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
  SetErrorLevel 2
  Quit
!macroend

; Runs the uninstaller of each earlier installation, from a copy (so that it can delete itself
; and its folder) and waiting for its end; nothing is installed when one stays.
Function RemoveEarlier
  InitPluginsDir
  Call FindEarlier
  StrCpy $R0 $EarlierUser
  Call RemoveOne
  StrCpy $R0 $EarlierAll
  Call RemoveOne
  StrCpy $R0 $EarlierOther
  Call RemoveOne
FunctionEnd

; $R0: an earlier installation's folder, or empty. One whose uninstaller is gone (its folder
; deleted by hand) is left: its record, where this installation's goes, is written over.
Function RemoveOne
  ${If} $R0 == ""
  ${OrIfNot} ${FileExists} "$R0\uninstall.exe"
    Return
  ${EndIf}
  CopyFiles /SILENT "$R0\uninstall.exe" "$PLUGINSDIR\uninstall-earlier.exe"
  ExecWait '"$PLUGINSDIR\uninstall-earlier.exe" /S _?=$R0'
  Delete "$PLUGINSDIR\uninstall-earlier.exe"
  Call FindEarlier
  ${If} $R0 == $EarlierUser
  ${OrIf} $R0 == $EarlierAll
  ${OrIf} $R0 == $EarlierOther
    !insertmacro Refuse "$(EarlierStays)"
  ${EndIf}
  ${If} $R0 != $INSTDIR
    !insertmacro Note "$(EarlierRemoved)"
  ${EndIf}
FunctionEnd

Function .onInit
  !if ${BITS} == 32
    ; On 64-bit Windows the 64-bit installer is the one to use; a silent run stops here.
    ${If} ${RunningX64}
      MessageBox MB_YESNO|MB_ICONINFORMATION|MB_DEFBUTTON2 "$(Use64)" /SD IDNO IDYES install_32_bit
      SetErrorLevel 2
      Quit
      install_32_bit:
    ${EndIf}
  !endif
  ; /D=FOLDER sets $INSTDIR before this function, unless NSIS finds no folder it could make in
  ; it (a file, no drive) or it is in quotes: then it is taken as given, to be checked here, not
  ; replaced by a default.
  StrCpy $Requested $INSTDIR
  StrCpy $R8 0
  ${If} $Requested == ""
    System::Call 'kernel32::GetCommandLineW() t .R0'
    ClearErrors
    ${WordFindS} "$R0" " /D=" "E-1}" $R1
    ${If} ${Errors}
      ClearErrors
      ${WordFindS} "$R0" ' "/D=' "E-1}" $R1
      StrCpy $R1 $R1 -1  ; the closing quote
    ${EndIf}
    ${IfNot} ${Errors}
      StrCpy $Requested $R1
      StrCpy $R8 1
    ${EndIf}
  ${EndIf}
  !insertmacro MULTIUSER_INIT

  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AddToPath" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionPath} ${SF_SELECTED}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/Log=" $R1
  ${IfNot} ${Errors}
    FileOpen $Log "$R1" w
    ${If} ${Errors}
      StrCpy $Log ""
    ${Else}
      FileWriteWord $Log 0xFEFF
    ${EndIf}
  ${EndIf}

  ; An installation for all users can be replaced only with the rights to remove it.
  Call FindEarlier
  ${If} $MultiUser.Privileges != Admin
  ${AndIf} $MultiUser.Privileges != Power
    ${If} $EarlierAll != ""
      StrCpy $R0 $EarlierAll
      !insertmacro Refuse "$(AllUsersInstalled)"
    ${ElseIf} $EarlierOther != ""
      StrCpy $R0 $EarlierOther
      !insertmacro Refuse "$(AllUsersInstalled)"
    ${EndIf}
  ${EndIf}
  ${If} ${Silent}
    StrCpy $R1 $R8
    Call CheckFolder
    ${If} $R0 != ""
      !insertmacro Refuse "$R0"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ; The installation this uninstaller belongs to is the one whose record names its folder.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${Else}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 == $INSTDIR
      ${If} $MultiUser.Privileges != Admin
      ${AndIf} $MultiUser.Privileges != Power
        MessageBox MB_OK|MB_ICONSTOP "$(AdminRequired)" /SD IDOK
        SetErrorLevel 2
        Quit
      ${EndIf}
      Call un.MultiUser.InstallMode.AllUsers
    ${EndIf}
  ${EndIf}
FunctionEnd

;--------------------------------------------------------------------------------------------
; Takes away what the installer made, and only that: files the user put in the folder stay,
; and so does the folder then.
Section Uninstall
  ReadRegDWORD $Made SHCTX "${UNINSTALL_KEY}" Made
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" PathEntry
  ${If} $0 >= 10
    InitPluginsDir
    File "/oname=$PLUGINSDIR\path_entry.exe" "${PATH_ENTRY}"
    Call un.PathScope
    Pop $1
    ExecWait '"$PLUGINSDIR\path_entry.exe" remove $1 "$INSTDIR" $0'
  ${EndIf}

  DeleteRegKey SHCTX "Software\Classes\Applications\Zagruzchik.exe"
  !insertmacro RemoveIfMade ${MADE_APPLICATIONS} "Software\Classes\Applications"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegValue SHCTX "Software\Classes\.mp3\OpenWithProgids" "${PROGID}"
  !insertmacro RemoveIfMade ${MADE_OPENWITH} "Software\Classes\.mp3\OpenWithProgids"
  !insertmacro RemoveIfMade ${MADE_MP3} "Software\Classes\.mp3"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  Delete "${SHORTCUT}"
  Delete "$INSTDIR\Zagruzchik.exe"
  Delete "$INSTDIR\zagruzchik-send.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  IntOp $0 $Made & ${MADE_PARENT}
  ${If} $0 <> 0
    ${un.GetParent} "$INSTDIR" $1
    RMDir "$1"
  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  !insertmacro RemoveIfMade ${MADE_UNINSTALL} "Software\Microsoft\Windows\CurrentVersion\Uninstall"
SectionEnd
