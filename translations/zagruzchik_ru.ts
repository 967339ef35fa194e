<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Box</name>
    <message>
        <source>The device would get the same name, %1, for %2.</source>
        <translation>Устройство получит одно и то же имя, %1, для файлов %2.</translation>
    </message>
    <message>
        <source>Send them all the same?</source>
        <translation>Всё равно передать их все?</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 и ещё %2</translation>
    </message>
    <message>
        <source>More names that several files would get: %1.</source>
        <translation>Ещё имён, которые получили бы несколько файлов: %1.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1 of %2 files cannot be sent.</source>
        <translation>Ничего не передано: нельзя передать файлы (%1 из %2).</translation>
    </message>
    <message>
        <source>Choose the files again without them, or put right what is said of each</source>
        <translation>Выберите файлы заново без них или исправьте то, что сказано о каждом</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1: %2 failed:</source>
        <translation>%1: ошибка при передаче %2:</translation>
    </message>
    <message>
        <source>Sending failed on %1 of %2 converters:</source>
        <translation>Передача не удалась на %1 из %2 преобразователей:</translation>
    </message>
    <message>
        <source>Every file was sent, but not everything went well:</source>
        <translation>Все файлы переданы, но не всё прошло гладко:</translation>
    </message>
</context>
<context>
    <name>Chooser</name>
    <message>
        <source>Which converter?</source>
        <translation>Какой преобразователь?</translation>
    </message>
    <message>
        <source>%1 converters %2 are attached. Send to which of them?</source>
        <translation>Подключено преобразователей %2: %1. На какие передать?</translation>
    </message>
    <message>
        <source>(no serial number)</source>
        <translation>(без серийного номера)</translation>
    </message>
    <message>
        <source>bus %1, address %2</source>
        <translation>шина %1, адрес %2</translation>
    </message>
    <message>
        <source>can be opened</source>
        <translation>можно открыть</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>занят другой программой</translation>
    </message>
    <message>
        <source>this user may not open it</source>
        <translation>этому пользователю нельзя его открыть</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>отключён</translation>
    </message>
    <message>
        <source>cannot be opened</source>
        <translation>нельзя открыть</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>same serial number as another: they cannot be told apart</source>
        <translation>серийный номер как у другого: их не различить</translation>
    </message>
</context>
<context>
    <name>Converters</name>
    <message>
        <source>at bus %1 address %2</source>
        <translation>на шине %1 с адресом %2</translation>
    </message>
    <message>
        <source>at location %1</source>
        <translation>в точке подключения %1</translation>
    </message>
    <message>
        <source>that another program holds</source>
        <translation>занятый другой программой</translation>
    </message>
    <message>
        <source>of unknown place</source>
        <translation>в неизвестном месте</translation>
    </message>
    <message>
        <source>one without a serial number %1</source>
        <translation>один без серийного номера %1</translation>
    </message>
    <message>
        <source>Unplug all but one of them.</source>
        <translation>Отключите все, кроме одного.</translation>
    </message>
    <message>
        <source>no attached converter has the description %1.</source>
        <translation>ни у одного подключённого преобразователя нет описания %1.</translation>
    </message>
    <message>
        <source>&apos;zagruzchik-send --list&apos; shows the descriptions of those attached.</source>
        <translation>Описания подключённых показывает «zagruzchik-send --list».</translation>
    </message>
    <message>
        <source>%1 converters have the description %2: %3.</source>
        <translation>Преобразователей с описанием %2: %1 (%3).</translation>
    </message>
    <message>
        <source>Choose one with --serial SERIAL, or send to each of them at once with --all.</source>
        <translation>Выберите один с помощью --serial НОМЕР или отправьте на все сразу с помощью --all.</translation>
    </message>
    <message>
        <source>Choose one with --serial SERIAL.</source>
        <translation>Выберите один с помощью --serial НОМЕР.</translation>
    </message>
    <message>
        <source>%1 converters have the serial number %2, so they cannot be told apart.</source>
        <translation>Преобразователей с серийным номером %2: %1, поэтому их нельзя различить.</translation>
    </message>
    <message>
        <source>Unplug all but one of them, or give the serial numbers of the others with --serial.</source>
        <translation>Отключите все, кроме одного, или укажите серийные номера остальных с помощью --serial.</translation>
    </message>
    <message>
        <source>the converter %1 has no serial number, so it cannot be opened on its own.</source>
        <translation>у преобразователя %1 нет серийного номера, поэтому его нельзя открыть отдельно.</translation>
    </message>
    <message>
        <source>Unplug it, or give the serial numbers of the others with --serial.</source>
        <translation>Отключите его или укажите серийные номера остальных с помощью --serial.</translation>
    </message>
    <message>
        <source>The converter with the serial number %1 has the description %2, not %3.</source>
        <translation>У преобразователя с серийным номером %1 описание %2, а не %3.</translation>
    </message>
    <message>
        <source>Give its serial number alone, or the description it has.</source>
        <translation>Укажите только его серийный номер или то описание, которое у него есть.</translation>
    </message>
    <message>
        <source>--all: %1</source>
        <translation>--all: %1</translation>
    </message>
    <message>
        <source>the converter %1</source>
        <translation>преобразователь %1</translation>
    </message>
    <message>
        <source>this user may not open it</source>
        <translation>этому пользователю нельзя его открыть</translation>
    </message>
    <message>
        <source>it cannot be opened (%1)</source>
        <translation>его нельзя открыть (%1)</translation>
    </message>
    <message>
        <source>%1 gets nothing: %2, so whether it has the description %3 is not known.</source>
        <translation>%1 ничего не получит: %2, поэтому неизвестно, есть ли у него описание %3.</translation>
    </message>
    <message>
        <source>Install the udev rule that comes with the program (see the README), then unplug the converter and plug it in again.</source>
        <translation>Установите правило udev, которое поставляется с программой (см. README), затем отключите преобразователь и подключите его снова.</translation>
    </message>
    <message>
        <source>&apos;zagruzchik-send --list&apos; shows it.</source>
        <translation>Его показывает «zagruzchik-send --list».</translation>
    </message>
    <message>
        <source>may be opened</source>
        <translation>можно открыть</translation>
    </message>
    <message>
        <source>in use</source>
        <translation>занят</translation>
    </message>
    <message>
        <source>no permission</source>
        <translation>нет прав</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>отключён</translation>
    </message>
    <message>
        <source>cannot be opened (libusb error %1)</source>
        <translation>нельзя открыть (ошибка libusb %1)</translation>
    </message>
</context>
<context>
    <name>Fault</name>
    <message>
        <source>Check the device and its cable, then send the file again.</source>
        <translation>Проверьте устройство и его кабель, затем отправьте файл снова.</translation>
    </message>
    <message>
        <source>all %1 bytes of the file reached the device, but only %2 of the %3 closing zero bytes did.</source>
        <translation>все %1 байт файла дошли до устройства, но из %3 завершающих нулевых байт дошли только %2.</translation>
    </message>
    <message>
        <source>The file was not sent completely:</source>
        <translation>Файл отправлен не полностью:</translation>
    </message>
    <message>
        <source>The file was not sent completely (%1 of %2 bytes reached the device).</source>
        <translation>Файл отправлен не полностью (до устройства дошло %1 из %2 байт).</translation>
    </message>
    <message>
        <source>The device stopped taking data in the closing zero bytes:</source>
        <translation>Устройство перестало принимать данные на завершающих нулевых байтах:</translation>
    </message>
    <message>
        <source>The device stopped taking data after %1 of %2 bytes.</source>
        <translation>Устройство перестало принимать данные после %1 из %2 байт.</translation>
    </message>
    <message>
        <source>The file is too large to send: it has %1 bytes, and the device takes at most %2 bytes (just under 2 GiB).</source>
        <translation>Файл слишком велик для отправки: в нём %1 байт, а устройство принимает не более %2 байт (чуть меньше 2 ГиБ).</translation>
    </message>
    <message>
        <source>The file changed while it was being sent: it ended after %1 of the announced %2 bytes, so the device received an incomplete file. Send it again.</source>
        <translation>Файл изменился во время отправки: он закончился после %1 из объявленных %2 байт, поэтому устройство получило неполный файл. Отправьте его снова.</translation>
    </message>
    <message>
        <source>The file changed while it was being sent: its size or time of modification is not what it was when the upload began, so the %1 bytes the device received may not match the file. Send it again.</source>
        <translation>Файл изменился во время отправки: его размер или время изменения уже не те, что были в начале передачи, поэтому %1 байт, полученные устройством, могут не совпадать с файлом. Отправьте его снова.</translation>
    </message>
    <message>
        <source>The device received an incomplete file: %1 of %2 bytes, then the closing zero bytes</source>
        <translation>Устройство получило неполный файл: %1 из %2 байт, затем завершающие нулевые байты</translation>
    </message>
    <message>
        <source>The file was sent, but closing it afterwards failed: %1.</source>
        <translation>Файл отправлен, но закрыть его после этого не удалось: %1.</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>a pipe</source>
        <translation>канал</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>папка</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>устройство</translation>
    </message>
    <message>
        <source>a disk device</source>
        <translation>дисковое устройство</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>сокет</translation>
    </message>
    <message>
        <source>a file the system makes up as it is read</source>
        <translation>файл, который система создаёт при чтении</translation>
    </message>
    <message>
        <source>a device or a pipe</source>
        <translation>устройство или канал</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>не файл</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>стандартный вывод</translation>
    </message>
    <message>
        <source>%1 is not a regular file (%2)</source>
        <translation>%1 — не обычный файл (%2)</translation>
    </message>
    <message>
        <source>%1 is not a regular file or a terminal (%2)</source>
        <translation>%1 — не обычный файл и не терминал (%2)</translation>
    </message>
    <message>
        <source>%1 is not a regular file or a console (%2)</source>
        <translation>%1 — не обычный файл и не консоль (%2)</translation>
    </message>
    <message>
        <source>%1 is the file being sent; writing the stream there would destroy it</source>
        <translation>%1 — отправляемый файл; запись потока туда уничтожила бы его</translation>
    </message>
    <message>
        <source>(writing %1)</source>
        <translation>(запись в %1)</translation>
    </message>
    <message>
        <source>(reading %1)</source>
        <translation>(чтение %1)</translation>
    </message>
    <message>
        <source>The folder %1 was not found.</source>
        <translation>Папка %1 не найдена.</translation>
    </message>
</context>
<context>
    <name>FileOpenDialog</name>
    <message>
        <source>Файлы mp3</source>
        <translation>Файлы mp3</translation>
    </message>
</context>
<context>
    <name>Hint</name>
    <message>
        <source>this user may not open the converter (no permission)</source>
        <translation>этому пользователю нельзя открыть преобразователь (нет прав)</translation>
    </message>
    <message>
        <source>this user may open the converter, so another program probably holds it</source>
        <translation>этому пользователю можно открыть преобразователь, значит, его, вероятно, заняла другая программа</translation>
    </message>
    <message>
        <source>Is the device plugged in and switched on?</source>
        <translation>Подключено ли устройство и включено ли оно?</translation>
    </message>
    <message>
        <source>If its converter has another USB description, &apos;zagruzchik-send --list&apos; shows it; give that one with --description.</source>
        <translation>Если у его преобразователя другое описание USB, его покажет «zagruzchik-send --list»; укажите его в --description.</translation>
    </message>
    <message>
        <source>Only a converter with the USB description &quot;USB &lt;-&gt; Serial&quot; is used; &apos;zagruzchik-send --list&apos; in a terminal shows the descriptions of those attached.</source>
        <translation>Используется только преобразователь с описанием USB «USB &lt;-&gt; Serial»; описания подключённых показывает команда «zagruzchik-send --list» в терминале.</translation>
    </message>
    <message>
        <source>Only a converter with the USB description &quot;USB &lt;-&gt; Serial&quot; is used, through FTDI&apos;s driver: install it if Windows lists the converter without it.</source>
        <translation>Используется только преобразователь с описанием USB «USB &lt;-&gt; Serial» через драйвер FTDI: установите его, если Windows показывает преобразователь без драйвера.</translation>
    </message>
    <message>
        <source>The device is there but could not be opened: another program holds it. Close it (a terminal on the converter&apos;s COM port, another copy of this one) and press Transmit again.</source>
        <translation>Устройство подключено, но открыть его не удалось: его заняла другая программа. Закройте её (терминал на COM-порту преобразователя, другую копию этой программы) и снова нажмите «Передать».</translation>
    </message>
    <message>
        <source>The device is there but could not be opened: this user may lack the permission (install the udev rule, see the README, then plug the device in again), or another program holds it.</source>
        <translation>Устройство подключено, но открыть его не удалось: у этого пользователя может не быть прав (установите правило udev, см. README, затем переподключите устройство), или его заняла другая программа.</translation>
    </message>
    <message>
        <source>&apos;zagruzchik-send --list&apos; shows which.</source>
        <translation>Что именно, покажет «zagruzchik-send --list».</translation>
    </message>
    <message>
        <source>Close the other program (a terminal on /dev/ttyUSB0, another copy of this one) and press Transmit again.</source>
        <translation>Закройте другую программу (терминал на /dev/ttyUSB0, другую копию этой программы) и снова нажмите «Передать».</translation>
    </message>
    <message>
        <source>no FTDI converter is attached</source>
        <translation>ни один преобразователь FTDI не подключён</translation>
    </message>
    <message>
        <source>the FTDI converters attached have other descriptions</source>
        <translation>у подключённых преобразователей FTDI другие описания</translation>
    </message>
    <message>
        <source>an FTDI converter is attached, but this user may not open it to read its description</source>
        <translation>преобразователь FTDI подключён, но этому пользователю нельзя открыть его, чтобы прочитать описание</translation>
    </message>
    <message>
        <source>The system reports: %1.</source>
        <translation>Система сообщает: %1.</translation>
    </message>
    <message>
        <source>Is the converter with that serial number plugged in and switched on?</source>
        <translation>Подключён ли преобразователь с этим серийным номером и включён ли он?</translation>
    </message>
    <message>
        <source>&apos;zagruzchik-send --list&apos; shows the serial numbers of those attached.</source>
        <translation>Серийные номера подключённых показывает «zagruzchik-send --list».</translation>
    </message>
    <message>
        <source>The device is there but could not be opened: another program may hold it. End that program, then send again.</source>
        <translation>Устройство подключено, но открыть его не удалось: его, возможно, заняла другая программа. Завершите её, затем отправьте снова.</translation>
    </message>
</context>
<context>
    <name>Number</name>
    <message>
        <source>%1.%2</source>
        <comment>a number with one decimal</comment>
        <translation>%1,%2</translation>
    </message>
    <message>
        <source>,</source>
        <comment>thousands separator</comment>
        <translation>&#xa0;</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>%1 MiB/s</source>
        <translation>%1 МиБ/с</translation>
    </message>
    <message>
        <source>%1 KiB/s</source>
        <translation>%1 КиБ/с</translation>
    </message>
    <message>
        <source>%1 B/s</source>
        <translation>%1 Б/с</translation>
    </message>
    <message>
        <source>%1 of %2 MiB</source>
        <translation>%1 из %2 МиБ</translation>
    </message>
    <message>
        <source>%1 of %2 KiB</source>
        <translation>%1 из %2 КиБ</translation>
    </message>
    <message>
        <source>%1 of %2 B</source>
        <translation>%1 из %2 Б</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>осталось %1</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>seconds</comment>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 МиБ</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 КиБ</translation>
    </message>
    <message>
        <source>%1 B</source>
        <translation>%1 Б</translation>
    </message>
</context>
<context>
    <name>Run</name>
    <message>
        <source>Upload to several converters</source>
        <translation>Передача на несколько преобразователей</translation>
    </message>
    <message>
        <source>Converter</source>
        <translation>Преобразователь</translation>
    </message>
    <message>
        <source>Plugged in</source>
        <translation>Где подключён</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Ход передачи</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Opening the converter %1…</source>
        <translation>Открывается преобразователь %1…</translation>
    </message>
    <message>
        <source>Sending %1 to the device.</source>
        <translation>Файл %1 передаётся на устройство.</translation>
    </message>
    <message>
        <source>Sending %1</source>
        <translation>Передаётся %1</translation>
    </message>
    <message>
        <source>the file was not found</source>
        <translation>файл не найден</translation>
    </message>
    <message>
        <source>its folder was not found</source>
        <translation>его папка не найдена</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>открыто слишком много файлов</translation>
    </message>
    <message>
        <source>this user may not read the file</source>
        <translation>этому пользователю нельзя читать файл</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>файл не удалось прочитать</translation>
    </message>
    <message>
        <source>Type a name or choose a file: with the name field empty, Transmit does nothing</source>
        <translation>Введите имя или выберите файл: с пустым полем имени «Передать» ничего не делает</translation>
    </message>
    <message>
        <source>nothing of the name is left: its last four characters never reach the device</source>
        <translation>от имени ничего не осталось: последние четыре знака на устройство не попадают</translation>
    </message>
    <message>
        <source>%1 at the end is dropped</source>
        <translation>%1 в конце отбрасывается</translation>
    </message>
    <message>
        <source>cut to 8 characters</source>
        <translation>обрезано до 8 знаков</translation>
    </message>
    <message>
        <source>«?» for characters the device cannot show</source>
        <translation>«?» вместо знаков, которых устройство не покажет</translation>
    </message>
    <message>
        <source>Name on the device: %1</source>
        <translation>Имя на устройстве: %1</translation>
    </message>
    <message>
        <source>Converter %1: not attached</source>
        <translation>Преобразователь %1: не подключён</translation>
    </message>
    <message>
        <source>Converter %1: not attached (an FTDI converter with another description is)</source>
        <translation>Преобразователь %1: не подключён (подключён преобразователь FTDI с другим описанием)</translation>
    </message>
    <message>
        <source>An FTDI converter is attached, but this user may not open it</source>
        <translation>Преобразователь FTDI подключён, но этому пользователю нельзя его открыть</translation>
    </message>
    <message>
        <source>Converter %1: attached</source>
        <translation>Преобразователь %1: подключён</translation>
    </message>
    <message>
        <source>Cut short after %1 of %2 bytes: %3 (the device received an incomplete file)</source>
        <translation>Прервано после %1 из %2 Б: %3 (устройство получило неполный файл)</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>Не передано: %1</translation>
    </message>
    <message>
        <source>Sent %1: %2 bytes in %3</source>
        <translation>Передано %1: %2 Б за %3</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 bytes (the device received an incomplete file)</source>
        <translation>Остановлено после %1 из %2 Б (устройство получило неполный файл)</translation>
    </message>
    <message>
        <source>Not sent: the converter could not be opened or set up</source>
        <translation>Не передано: преобразователь не удалось открыть или настроить</translation>
    </message>
    <message>
        <source>Not sent: the file is too large (2 GiB or more)</source>
        <translation>Не передано: файл слишком велик (2 ГиБ или больше)</translation>
    </message>
    <message>
        <source>Cut short: the converter failed during the upload (the device received an incomplete file)</source>
        <translation>Прервано: преобразователь отказал во время передачи (устройство получило неполный файл)</translation>
    </message>
    <message>
        <source>Cut short after %1 of %2 bytes: the file got shorter while it was sent (the device received an incomplete file)</source>
        <translation>Прервано после %1 из %2 Б: файл стал короче во время передачи (устройство получило неполный файл)</translation>
    </message>
    <message>
        <source>Cut short: the device stopped taking data (it received an incomplete file)</source>
        <translation>Прервано: устройство перестало принимать данные (оно получило неполный файл)</translation>
    </message>
    <message>
        <source>The file changed while it was sent: the %1 bytes the device received may not match it (send it again)</source>
        <translation>Файл изменился во время передачи: полученные устройством %1 Б могут не совпадать с ним (передайте его снова)</translation>
    </message>
    <message>
        <source>%1 cannot be sent: %2</source>
        <translation>%1 передать нельзя: %2</translation>
    </message>
    <message>
        <source>%1 files, %2: %3</source>
        <translation>Файлов: %1, %2: %3</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>%1 of %2 sent</source>
        <translation>Передано %1 из %2</translation>
    </message>
    <message>
        <source>%1; %2 failed:</source>
        <translation>%1; ошибка в %2:</translation>
    </message>
    <message>
        <source>%1; stopped in %2</source>
        <translation>%1; остановлено в %2</translation>
    </message>
    <message>
        <source>%1, %2 in %3</source>
        <translation>%1, %2 за %3</translation>
    </message>
    <message>
        <source>Nothing was sent: files would get the same name on the device</source>
        <translation>Ничего не передано: у файлов было бы одно имя на устройстве</translation>
    </message>
    <message>
        <source>to %1</source>
        <translation>на %1</translation>
    </message>
    <message>
        <source>Nothing was sent: the converter %1 was unplugged</source>
        <translation>Ничего не передано: преобразователь %1 отключён</translation>
    </message>
    <message>
        <source>Nothing was sent: another converter with the serial number %1 was plugged in</source>
        <translation>Ничего не передано: подключён ещё один преобразователь с серийным номером %1</translation>
    </message>
    <message>
        <source>it is too large (2 GiB or more)</source>
        <translation>файл слишком велик (2 ГиБ или больше)</translation>
    </message>
    <message>
        <source>%1 of %2 files cannot be sent: %3</source>
        <translation>Нельзя передать файлы (%1 из %2): %3</translation>
    </message>
    <message>
        <source>%1 contains no .mp3 files</source>
        <translation>В папке %1 нет файлов .mp3</translation>
    </message>
    <message>
        <source>Nothing was sent: %1 of %2 files cannot be sent</source>
        <translation>Ничего не передано: нельзя передать файлы (%1 из %2)</translation>
    </message>
    <message>
        <source>%1 of %2: %3</source>
        <translation>%1 из %2: %3</translation>
    </message>
    <message>
        <source>Sending to %1 converters</source>
        <translation>Передача на преобразователи (%1)</translation>
    </message>
    <message>
        <source>%1 converters: %2 of %3 files sent to each, %4 in %5</source>
        <translation>Преобразователи (%1): на каждый передано файлов: %2 из %3, %4 за %5</translation>
    </message>
    <message>
        <source>every file sent to %1 of them</source>
        <translation>все файлы переданы на %1 из них</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>ошибка: %1</translation>
    </message>
    <message>
        <source>stopped: %1</source>
        <translation>остановлены: %1</translation>
    </message>
    <message>
        <source>%1 converters: %2</source>
        <translation>Преобразователи (%1): %2</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Загрузчик</source>
        <translation>Загрузчик</translation>
    </message>
    <message>
        <source>Передать</source>
        <translation>Передать</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Стоп</translation>
    </message>
</context>
</TS>
