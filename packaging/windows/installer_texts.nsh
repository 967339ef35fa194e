; The installer's own texts, English and Russian; the pages' standard texts come with NSIS.

LangString AdminRequired ${LANG_ENGLISH} "Installing or removing ${PRODUCT} for all users of this computer needs administrator rights. Start the installer as an administrator, or install for yourself only."
LangString AdminRequired ${LANG_RUSSIAN} "Чтобы установить или удалить ${PRODUCT} для всех пользователей компьютера, нужны права администратора. Запустите установку от имени администратора или установите программу только для себя."

LangString Use64 ${LANG_ENGLISH} "This installer holds the 32-bit programs. This computer runs 64-bit Windows, for which ${OTHER_INSTALLER} is the installer to use.$\r$\n$\r$\nInstall the 32-bit programs all the same?"
LangString Use64 ${LANG_RUSSIAN} "Здесь 32-битные программы. На этом компьютере 64-битная Windows, и для неё есть своя программа установки: ${OTHER_INSTALLER}.$\r$\n$\r$\nВсё же установить 32-битные программы?"

LangString SectionOpenWith ${LANG_ENGLISH} "$\"Open with$\" for MP3 files"
LangString SectionOpenWith ${LANG_RUSSIAN} "«Открыть с помощью» для файлов MP3"
LangString SectionPath ${LANG_ENGLISH} "zagruzchik-send.exe on PATH, for the command prompt"
LangString SectionPath ${LANG_RUSSIAN} "zagruzchik-send.exe в PATH, для командной строки"
LangString ProgIdName ${LANG_ENGLISH} "MP3 file"
LangString ProgIdName ${LANG_RUSSIAN} "Файл MP3"

LangString InstalledAllUsers ${LANG_ENGLISH} "${PRODUCT} ${VERSION} (${BITS}-bit) is installed for all users in $INSTDIR."
LangString InstalledAllUsers ${LANG_RUSSIAN} "${PRODUCT} ${VERSION} (${BITS} бит) установлен для всех пользователей в $INSTDIR."
LangString InstalledCurrentUser ${LANG_ENGLISH} "${PRODUCT} ${VERSION} (${BITS}-bit) is installed for the current user in $INSTDIR."
LangString InstalledCurrentUser ${LANG_RUSSIAN} "${PRODUCT} ${VERSION} (${BITS} бит) установлен для текущего пользователя в $INSTDIR."
LangString PathAdded ${LANG_ENGLISH} "$INSTDIR is added to PATH: a command prompt opened from now on finds zagruzchik-send.exe."
LangString PathAdded ${LANG_RUSSIAN} "Папка $INSTDIR добавлена в PATH: в новом окне командной строки zagruzchik-send.exe будет найден."
LangString PathAlready ${LANG_ENGLISH} "$INSTDIR is on PATH already."
LangString PathAlready ${LANG_RUSSIAN} "Папка $INSTDIR уже есть в PATH."
LangString PathFailed ${LANG_ENGLISH} "$INSTDIR could not be added to PATH: start zagruzchik-send.exe with its folder."
LangString PathFailed ${LANG_RUSSIAN} "Не удалось добавить папку $INSTDIR в PATH: запускайте zagruzchik-send.exe с указанием папки."

LangString FinishTitle ${LANG_ENGLISH} "${PRODUCT} is installed"
LangString FinishTitle ${LANG_RUSSIAN} "${PRODUCT} установлен"
LangString DriverFound ${LANG_ENGLISH} "The FTDI driver is there: ${PRODUCT} will use the ftd2xx.dll (${BITS}-bit) in $DriverAt.$\r$\n$\r$\nPlug in the device and start ${PRODUCT} from the Start menu."
LangString DriverFound ${LANG_RUSSIAN} "Драйвер FTDI установлен: ${PRODUCT} будет использовать ftd2xx.dll (${BITS} бит) из папки $DriverAt.$\r$\n$\r$\nПодключите устройство и запустите ${PRODUCT} из меню «Пуск»."
LangString DriverMissing ${LANG_ENGLISH} "The FTDI driver is missing: ftd2xx.dll (${BITS}-bit) is not where Windows looks for it, and ${PRODUCT} cannot start without it.$\r$\n$\r$\nInstall the FTDI D2XX driver. Windows usually installs it by itself the first time the device is plugged in: plug it in and wait until Windows says it is ready. If it does not, install the D2XX driver from FTDI's website. Then start ${PRODUCT} from the Start menu."
LangString DriverMissing ${LANG_RUSSIAN} "Нет драйвера FTDI: файла ftd2xx.dll (${BITS} бит) нет там, где его ищет Windows, а без него ${PRODUCT} не запустится.$\r$\n$\r$\nУстановите драйвер FTDI D2XX. Обычно Windows устанавливает его сама, когда устройство подключают впервые: подключите его и дождитесь сообщения Windows, что оно готово к работе. Если этого не произошло, установите драйвер D2XX с сайта FTDI. Затем запустите ${PRODUCT} из меню «Пуск»."
LangString DriverOtherWidth ${LANG_ENGLISH} "The ftd2xx.dll in $DriverOther is not ${BITS}-bit, so the programs cannot use it."
LangString DriverOtherWidth ${LANG_RUSSIAN} "Файл ftd2xx.dll в папке $DriverOther не ${BITS}-битный, программы не могут его использовать."
