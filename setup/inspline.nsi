; The line PC's setup: the program and its files per machine, the settings, journal and
; reports in a data folder the line's users may write, the results database's connection.
; Built by the setup's CMake target, which defines VERSION, STAGE (the folder of the files
; to install) and OUTFILE.
; Silent options (with /S): /D=FOLDER (last, as NSIS wants it), /SAMPLE=en|zh,
; /DB=testdata|postgresql with /DBHOST= /DBPORT= /DBNAME= /DBUSER= /DBPASSWORD=, /SETUPDB.
Unicode true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!define PRODUCT "inspline"
!define PUBLISHER "Dorvex"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\inspline"
!define SETTINGS_KEY "Dorvex"
!define UNINSTALLER "uninstall-inspline.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

Var DataFolder
Var CreatedFolder
Var Parameters
Var Sample
Var Database
Var DbHost
Var DbPort
Var DbName
Var DbUser
Var DbPassword
Var SetUpDatabase
Var RemoveData
Var Dialog
Var SampleEnglish
Var SampleChinese
Var KeepDataSource
Var HostField
Var PortField
Var NameField
Var UserField
Var PasswordField
Var RemoveDataBox
Var SetUpDatabaseBox

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
Page custom SamplePage SamplePageLeave
Page custom DatabasePage DatabasePageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.DataPage un.DataPageLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The value of a command-line option, or the default when it is not given.
!macro Option NAME DEFAULT VAR
    ClearErrors
    ${GetOptions} $Parameters "${NAME}" ${VAR}
    ${If} ${Errors}
        StrCpy ${VAR} "${DEFAULT}"
    ${EndIf}
!macroend

Function .onInit
    SetShellVarContext all
    StrCpy $DataFolder "$APPDATA\${PRODUCT}"
    ${GetParameters} $Parameters
    !insertmacro Option "/SAMPLE=" "en" $Sample
    !insertmacro Option "/DB=" "testdata" $Database
    !insertmacro Option "/DBHOST=" "localhost" $DbHost
    !insertmacro Option "/DBPORT=" "5432" $DbPort
    !insertmacro Option "/DBNAME=" "inspection" $DbName
    !insertmacro Option "/DBUSER=" "postgres" $DbUser
    !insertmacro Option "/DBPASSWORD=" "" $DbPassword
    StrCpy $SetUpDatabase "0"
    ClearErrors
    ${GetOptions} $Parameters "/SETUPDB" $0
    ${IfNot} ${Errors}
        StrCpy $SetUpDatabase "1"
    ${EndIf}
    ${If} $Sample != "en"
    ${AndIf} $Sample != "zh"
        MessageBox MB_ICONSTOP "/SAMPLE is en or zh, not $Sample." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    ${If} $Database != "testdata"
    ${AndIf} $Database != "postgresql"
        MessageBox MB_ICONSTOP "/DB is testdata or postgresql, not $Database." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    ; A newer release is not replaced by an older one.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 != ""
        ${VersionCompare} "${VERSION}" $0 $1
        ${If} $1 == 2
            MessageBox MB_ICONSTOP "${PRODUCT} $0 is installed, which is newer than ${VERSION}. Remove it first to go back to ${VERSION}." /SD IDOK
            SetErrorLevel 3
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Function SamplePage
    ${If} ${FileExists} "$DataFolder\control.ini"
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "Settings" "The language of the line's screens and texts."
    nsDialogs::Create 1018
    Pop $Dialog
    ${NSD_CreateLabel} 0 0 100% 24u "The settings file control.ini is made from a sample. It goes into $DataFolder."
    Pop $0
    ${NSD_CreateRadioButton} 0 30u 100% 12u "English"
    Pop $SampleEnglish
    ${NSD_CreateRadioButton} 0 44u 100% 12u "Chinese"
    Pop $SampleChinese
    ${If} $Sample == "zh"
        ${NSD_Check} $SampleChinese
    ${Else}
        ${NSD_Check} $SampleEnglish
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function SamplePageLeave
    ${NSD_GetState} $SampleChinese $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $Sample "zh"
    ${Else}
        StrCpy $Sample "en"
    ${EndIf}
FunctionEnd

Function DatabasePage
    !insertmacro MUI_HEADER_TEXT "Results database" "Where the line stores every result."
    nsDialogs::Create 1018
    Pop $Dialog
    ${NSD_CreateCheckbox} 0 0 100% 12u "Keep the ODBC data source $\"testdata$\" (or what control.ini names)"
    Pop $KeepDataSource
    ${NSD_CreateLabel} 0 20u 30% 12u "PostgreSQL host"
    Pop $0
    ${NSD_CreateText} 32% 18u 68% 12u $DbHost
    Pop $HostField
    ${NSD_CreateLabel} 0 36u 30% 12u "Port"
    Pop $0
    ${NSD_CreateNumber} 32% 34u 20% 12u $DbPort
    Pop $PortField
    ${NSD_CreateLabel} 0 52u 30% 12u "Database"
    Pop $0
    ${NSD_CreateText} 32% 50u 68% 12u $DbName
    Pop $NameField
    ${NSD_CreateLabel} 0 68u 30% 12u "User"
    Pop $0
    ${NSD_CreateText} 32% 66u 68% 12u $DbUser
    Pop $UserField
    ${NSD_CreateLabel} 0 84u 30% 12u "Password"
    Pop $0
    ${NSD_CreatePassword} 32% 82u 68% 12u $DbPassword
    Pop $PasswordField
    ${NSD_CreateCheckbox} 0 100u 100% 12u "Create the results database's tables now"
    Pop $SetUpDatabaseBox
    ${NSD_CreateLabel} 0 116u 100% 24u "The connection is written into control.ini, which only the line's users can read."
    Pop $0
    ${If} $Database == "testdata"
        ${NSD_Check} $KeepDataSource
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function DatabasePageLeave
    ${NSD_GetState} $KeepDataSource $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $Database "testdata"
    ${Else}
        StrCpy $Database "postgresql"
    ${EndIf}
    ${NSD_GetText} $HostField $DbHost
    ${NSD_GetText} $PortField $DbPort
    ${NSD_GetText} $NameField $DbName
    ${NSD_GetText} $UserField $DbUser
    ${NSD_GetText} $PasswordField $DbPassword
    ${NSD_GetState} $SetUpDatabaseBox $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $SetUpDatabase "1"
    ${EndIf}
FunctionEnd

; $0: the name of an installed PostgreSQL ODBC driver, or empty.
Function FindPostgreSQLDriver
    StrCpy $0 ""
    StrCpy $1 0
    ${Do}
        EnumRegValue $2 HKLM "Software\ODBC\ODBCINST.INI\ODBC Drivers" $1
        ${If} $2 == ""
            ${Break}
        ${EndIf}
        ${WordFind} $2 "PostgreSQL" "E+1" $3
        ${IfNot} ${Errors}
            ; The ANSI driver reads the texts in the code page the program writes.
            ${WordFind} $2 "ANSI" "E+1" $3
            ${If} $0 == ""
            ${OrIfNot} ${Errors}
                StrCpy $0 $2
            ${EndIf}
        ${EndIf}
        ClearErrors
        IntOp $1 $1 + 1
    ${Loop}
FunctionEnd

; $0 in braces for a connection text, a closing brace doubled.
Function BracedValue
    StrCpy $1 ""
    StrCpy $2 0
    ${Do}
        StrCpy $3 $0 1 $2
        ${If} $3 == ""
            ${Break}
        ${EndIf}
        ${If} $3 == "}"
            StrCpy $1 "$1}}"
        ${Else}
            StrCpy $1 "$1$3"
        ${EndIf}
        IntOp $2 $2 + 1
    ${Loop}
    StrCpy $0 "{$1}"
FunctionEnd

Function WriteConnection
    Call FindPostgreSQLDriver
    ${If} $0 == ""
        MessageBox MB_ICONEXCLAMATION "No PostgreSQL ODBC driver is installed. Install the PostgreSQL ODBC driver (psqlODBC, 32-bit) before the line starts; the connection is written for $\"PostgreSQL ANSI$\"." /SD IDOK
        DetailPrint "No PostgreSQL ODBC driver is installed: install psqlODBC (32-bit)."
        StrCpy $0 "PostgreSQL ANSI"
    ${EndIf}
    StrCpy $4 "Driver={$0};Server=$DbHost;Port=$DbPort;Database=$DbName;Uid=$DbUser"
    StrCpy $0 $DbPassword
    Call BracedValue
    WriteINIStr "$DataFolder\control.ini" "database" "connection" "$4;Pwd=$0"
    FlushINI "$DataFolder\control.ini"
    DetailPrint "Results database: PostgreSQL at $DbHost:$DbPort, database $DbName, user $DbUser"
FunctionEnd

; $CreatedFolder: the outermost folder of $INSTDIR that is not there yet, which the removal
; takes away again once empty; an upgrade keeps what the first install found.
Function FindCreatedFolder
    StrCpy $CreatedFolder ""
    StrCpy $0 $INSTDIR
    ${DoWhile} $0 != ""
        ${If} ${FileExists} "$0\*.*"
            ${Break}
        ${EndIf}
        StrCpy $CreatedFolder $0
        ${GetParent} $0 $0
    ${Loop}
    ${If} $CreatedFolder == ""
        ReadRegStr $CreatedFolder HKLM "${UNINSTALL_KEY}" "CreatedFolder"
    ${EndIf}
FunctionEnd

Section "inspline"
    SetShellVarContext all
    Call FindCreatedFolder
    SetOutPath "$INSTDIR"
    File "${STAGE}\inspline.exe"
    File "${STAGE}\station-guide.txt"
    SetOutPath "$INSTDIR\schema"
    File "${STAGE}\schema\postgresql.sql"
    File "${STAGE}\schema\sqlite.sql"
    SetOutPath "$INSTDIR\samples"
    File "${STAGE}\samples\control.ini"
    File "${STAGE}\samples\control-zh.ini"

    ; The program reads its pictures and lists from its current folder, and its settings,
    ; journal and reports from the settings folder: both are the data folder.
    CreateDirectory "$DataFolder"
    SetOutPath "$DataFolder"
    File "${STAGE}\background2.bmp"
    File "${STAGE}\background22.bmp"
    ; The booking window's lists, empty until the station fills them: without them the
    ; program starts with a box about each.
    ${IfNot} ${FileExists} "$DataFolder\modellist.txt"
        FileOpen $0 "$DataFolder\modellist.txt" w
        FileClose $0
    ${EndIf}
    ${IfNot} ${FileExists} "$DataFolder\ownerlist.txt"
        FileOpen $0 "$DataFolder\ownerlist.txt" w
        FileClose $0
    ${EndIf}
    ${IfNot} ${FileExists} "$DataFolder\control.ini"
        ${If} $Sample == "zh"
            CopyFiles /SILENT "$INSTDIR\samples\control-zh.ini" "$DataFolder\control.ini"
        ${Else}
            CopyFiles /SILENT "$INSTDIR\samples\control.ini" "$DataFolder\control.ini"
        ${EndIf}
    ${EndIf}
    ${If} $Database == "postgresql"
        Call WriteConnection
    ${EndIf}
    ; Administrators and the system keep full control, the line's users (the Users group) may
    ; change; nobody else may read the settings with the database password.
    nsExec::ExecToLog 'icacls "$DataFolder" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)M'
    Pop $0
    ${If} $0 != 0
        DetailPrint "The data folder's permissions could not be set (icacls: $0)."
    ${EndIf}

    ReadRegStr $0 HKCU "${SETTINGS_KEY}" "dir4inifile"
    ${If} $0 == ""
        WriteRegStr HKCU "${SETTINGS_KEY}" "dir4inifile" "$DataFolder"
    ${EndIf}

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    SetOutPath "$DataFolder"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\inspline.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Station guide.lnk" "$INSTDIR\station-guide.txt"

    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} - vehicle inspection line"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\inspline.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    ${If} $CreatedFolder != ""
        WriteRegStr HKLM "${UNINSTALL_KEY}" "CreatedFolder" "$CreatedFolder"
    ${EndIf}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

    ${If} $SetUpDatabase == "1"
        DetailPrint "Creating the results database's tables:"
        SetOutPath "$DataFolder"
        nsExec::ExecToLog '"$INSTDIR\inspline.exe" /setup-database'
        Pop $0
        ${If} $0 != 0
            MessageBox MB_ICONEXCLAMATION "The results database's tables could not be made (see the details). Run $\"inspline /setup-database$\" once the database can be reached." /SD IDOK
        ${EndIf}
    ${EndIf}
SectionEnd

Function un.onInit
    SetShellVarContext all
    StrCpy $DataFolder "$APPDATA\${PRODUCT}"
    StrCpy $RemoveData "0"
    ${GetParameters} $Parameters
    ClearErrors
    ${GetOptions} $Parameters "/REMOVEDATA" $0
    ${IfNot} ${Errors}
        StrCpy $RemoveData "1"
    ${EndIf}
FunctionEnd

Function un.DataPage
    !insertmacro MUI_HEADER_TEXT "Remove ${PRODUCT}" "The program goes; the line's data stays unless you say otherwise."
    nsDialogs::Create 1018
    Pop $Dialog
    ${NSD_CreateLabel} 0 0 100% 36u "The settings, the results journal and the reports in $DataFolder are kept, and so is the results database."
    Pop $0
    ${NSD_CreateCheckbox} 0 40u 100% 12u "Also remove the settings, the journal and the reports"
    Pop $RemoveDataBox
    nsDialogs::Show
FunctionEnd

Function un.DataPageLeave
    ${NSD_GetState} $RemoveDataBox $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $RemoveData "1"
    ${EndIf}
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$INSTDIR\inspline.exe"
    Delete "$INSTDIR\station-guide.txt"
    Delete "$INSTDIR\schema\postgresql.sql"
    Delete "$INSTDIR\schema\sqlite.sql"
    RMDir "$INSTDIR\schema"
    Delete "$INSTDIR\samples\control.ini"
    Delete "$INSTDIR\samples\control-zh.ini"
    RMDir "$INSTDIR\samples"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    ; The folders the setup made above the program's, when nothing else went into them.
    ; Walked up from the folder as the setup wrote it: the uninstaller's own $INSTDIR may
    ; spell it otherwise.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "CreatedFolder"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrLen $2 $0
    StrCpy $3 $1 $2
    ${If} $0 != ""
    ${AndIf} $3 == $0
        ${DoWhile} $1 != $0
            ${GetParent} $1 $1
            ${If} $1 == ""
                ${Break}
            ${EndIf}
            RMDir $1
        ${Loop}
    ${EndIf}
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Station guide.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${If} $RemoveData == "1"
        RMDir /r "$DataFolder"
        ReadRegStr $0 HKCU "${SETTINGS_KEY}" "dir4inifile"
        ${If} $0 == $DataFolder
            DeleteRegValue HKCU "${SETTINGS_KEY}" "dir4inifile"
        ${EndIf}
    ${EndIf}
SectionEnd
