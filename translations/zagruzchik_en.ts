<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Box</name>
    <message>
        <source>The device would get the same name, %1, for %2.</source>
        <translation>The device would get the same name, %1, for %2.</translation>
    </message>
    <message>
        <source>Send them all the same?</source>
        <translation>Send them all the same?</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 and %2 more</translation>
    </message>
    <message>
        <source>More names that several files would get: %1.</source>
        <translation>More names that several files would get: %1.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1 of %2 files cannot be sent.</source>
        <translation>Nothing was sent: %1 of %2 files cannot be sent.</translation>
    </message>
    <message>
        <source>Choose the files again without them, or put right what is said of each</source>
        <translation>Choose the files again without them, or put right what is said of each</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 failed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending failed on %1 of %2 converters:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file was sent, but not everything went well:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Chooser</name>
    <message>
        <source>Which converter?</source>
        <translation>Which converter?</translation>
    </message>
    <message>
        <source>%1 converters %2 are attached. Send to which of them?</source>
        <translation>%1 converters %2 are attached. Send to which of them?</translation>
    </message>
    <message>
        <source>(no serial number)</source>
        <translation>(no serial number)</translation>
    </message>
    <message>
        <source>bus %1, address %2</source>
        <translation>bus %1, address %2</translation>
    </message>
    <message>
        <source>can be opened</source>
        <translation>can be opened</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source>this user may not open it</source>
        <translation>this user may not open it</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>unplugged</translation>
    </message>
    <message>
        <source>cannot be opened</source>
        <translation>cannot be opened</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>same serial number as another: they cannot be told apart</source>
        <translation>same serial number as another: they cannot be told apart</translation>
    </message>
</context>
<context>
    <name>Converters</name>
    <message>
        <source>at bus %1 address %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at location %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>that another program holds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>of unknown place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>one without a serial number %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unplug all but one of them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no attached converter has the description %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;zagruzchik-send --list&apos; shows the descriptions of those attached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 converters have the description %2: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose one with --serial SERIAL, or send to each of them at once with --all.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose one with --serial SERIAL.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 converters have the serial number %2, so they cannot be told apart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unplug all but one of them, or give the serial numbers of the others with --serial.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the converter %1 has no serial number, so it cannot be opened on its own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unplug it, or give the serial numbers of the others with --serial.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The converter with the serial number %1 has the description %2, not %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give its serial number alone, or the description it has.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--all: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the converter %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this user may not open it</source>
        <translation type="unfinished">this user may not open it</translation>
    </message>
    <message>
        <source>it cannot be opened (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 gets nothing: %2, so whether it has the description %3 is not known.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install the udev rule that comes with the program (see the README), then unplug the converter and plug it in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;zagruzchik-send --list&apos; shows it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>may be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation type="unfinished">unplugged</translation>
    </message>
    <message>
        <source>cannot be opened (libusb error %1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Fault</name>
    <message>
        <source>Check the device and its cable, then send the file again.</source>
        <translation>Check the device and its cable, then send the file again.</translation>
    </message>
    <message>
        <source>all %1 bytes of the file reached the device, but only %2 of the %3 closing zero bytes did.</source>
        <translation>all %1 bytes of the file reached the device, but only %2 of the %3 closing zero bytes did.</translation>
    </message>
    <message>
        <source>The file was not sent completely:</source>
        <translation>The file was not sent completely:</translation>
    </message>
    <message>
        <source>The file was not sent completely (%1 of %2 bytes reached the device).</source>
        <translation>The file was not sent completely (%1 of %2 bytes reached the device).</translation>
    </message>
    <message>
        <source>The device stopped taking data in the closing zero bytes:</source>
        <translation>The device stopped taking data in the closing zero bytes:</translation>
    </message>
    <message>
        <source>The device stopped taking data after %1 of %2 bytes.</source>
        <translation>The device stopped taking data after %1 of %2 bytes.</translation>
    </message>
    <message>
        <source>The file is too large to send: it has %1 bytes, and the device takes at most %2 bytes (just under 2 GiB).</source>
        <translation>The file is too large to send: it has %1 bytes, and the device takes at most %2 bytes (just under 2 GiB).</translation>
    </message>
    <message>
        <source>The file changed while it was being sent: it ended after %1 of the announced %2 bytes, so the device received an incomplete file. Send it again.</source>
        <translation>The file changed while it was being sent: it ended after %1 of the announced %2 bytes, so the device received an incomplete file. Send it again.</translation>
    </message>
    <message>
        <source>The file changed while it was being sent: its size or time of modification is not what it was when the upload began, so the %1 bytes the device received may not match the file. Send it again.</source>
        <translation>The file changed while it was being sent: its size or time of modification is not what it was when the upload began, so the %1 bytes the device received may not match the file. Send it again.</translation>
    </message>
    <message>
        <source>The device received an incomplete file: %1 of %2 bytes, then the closing zero bytes</source>
        <translation>The device received an incomplete file: %1 of %2 bytes, then the closing zero bytes</translation>
    </message>
    <message>
        <source>The file was sent, but closing it afterwards failed: %1.</source>
        <translation>The file was sent, but closing it afterwards failed: %1.</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>a pipe</source>
        <translation>a pipe</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>a disk device</source>
        <translation>a disk device</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>a file the system makes up as it is read</source>
        <translation>a file the system makes up as it is read</translation>
    </message>
    <message>
        <source>a device or a pipe</source>
        <translation>a device or a pipe</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>not a file</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>%1 is not a regular file (%2)</source>
        <translation>%1 is not a regular file (%2)</translation>
    </message>
    <message>
        <source>%1 is not a regular file or a terminal (%2)</source>
        <translation>%1 is not a regular file or a terminal (%2)</translation>
    </message>
    <message>
        <source>%1 is not a regular file or a console (%2)</source>
        <translation>%1 is not a regular file or a console (%2)</translation>
    </message>
    <message>
        <source>%1 is the file being sent; writing the stream there would destroy it</source>
        <translation>%1 is the file being sent; writing the stream there would destroy it</translation>
    </message>
    <message>
        <source>(writing %1)</source>
        <translation>(writing %1)</translation>
    </message>
    <message>
        <source>(reading %1)</source>
        <translation>(reading %1)</translation>
    </message>
    <message>
        <source>The folder %1 was not found.</source>
        <translation>The folder %1 was not found.</translation>
    </message>
</context>
<context>
    <name>FileOpenDialog</name>
    <message>
        <source>Файлы mp3</source>
        <translation>MP3 files</translation>
    </message>
</context>
<context>
    <name>Hint</name>
    <message>
        <source>this user may not open the converter (no permission)</source>
        <translation>this user may not open the converter (no permission)</translation>
    </message>
    <message>
        <source>this user may open the converter, so another program probably holds it</source>
        <translation>this user may open the converter, so another program probably holds it</translation>
    </message>
    <message>
        <source>Is the device plugged in and switched on?</source>
        <translation>Is the device plugged in and switched on?</translation>
    </message>
    <message>
        <source>If its converter has another USB description, &apos;zagruzchik-send --list&apos; shows it; give that one with --description.</source>
        <translation>If its converter has another USB description, &apos;zagruzchik-send --list&apos; shows it; give that one with --description.</translation>
    </message>
    <message>
        <source>Only a converter with the USB description &quot;USB &lt;-&gt; Serial&quot; is used; &apos;zagruzchik-send --list&apos; in a terminal shows the descriptions of those attached.</source>
        <translation>Only a converter with the USB description &quot;USB &lt;-&gt; Serial&quot; is used; &apos;zagruzchik-send --list&apos; in a terminal shows the descriptions of those attached.</translation>
    </message>
    <message>
        <source>Only a converter with the USB description &quot;USB &lt;-&gt; Serial&quot; is used, through FTDI&apos;s driver: install it if Windows lists the converter without it.</source>
        <translation>Only a converter with the USB description &quot;USB &lt;-&gt; Serial&quot; is used, through FTDI&apos;s driver: install it if Windows lists the converter without it.</translation>
    </message>
    <message>
        <source>The device is there but could not be opened: another program holds it. Close it (a terminal on the converter&apos;s COM port, another copy of this one) and press Transmit again.</source>
        <translation>The device is there but could not be opened: another program holds it. Close it (a terminal on the converter&apos;s COM port, another copy of this one) and press Transmit again.</translation>
    </message>
    <message>
        <source>The device is there but could not be opened: this user may lack the permission (install the udev rule, see the README, then plug the device in again), or another program holds it.</source>
        <translation>The device is there but could not be opened: this user may lack the permission (install the udev rule, see the README, then plug the device in again), or another program holds it.</translation>
    </message>
    <message>
        <source>&apos;zagruzchik-send --list&apos; shows which.</source>
        <translation>&apos;zagruzchik-send --list&apos; shows which.</translation>
    </message>
    <message>
        <source>Close the other program (a terminal on /dev/ttyUSB0, another copy of this one) and press Transmit again.</source>
        <translation>Close the other program (a terminal on /dev/ttyUSB0, another copy of this one) and press Transmit again.</translation>
    </message>
    <message>
        <source>no FTDI converter is attached</source>
        <translation>no FTDI converter is attached</translation>
    </message>
    <message>
        <source>the FTDI converters attached have other descriptions</source>
        <translation>the FTDI converters attached have other descriptions</translation>
    </message>
    <message>
        <source>an FTDI converter is attached, but this user may not open it to read its description</source>
        <translation>an FTDI converter is attached, but this user may not open it to read its description</translation>
    </message>
    <message>
        <source>The system reports: %1.</source>
        <translation>The system reports: %1.</translation>
    </message>
    <message>
        <source>Is the converter with that serial number plugged in and switched on?</source>
        <translation>Is the converter with that serial number plugged in and switched on?</translation>
    </message>
    <message>
        <source>&apos;zagruzchik-send --list&apos; shows the serial numbers of those attached.</source>
        <translation>&apos;zagruzchik-send --list&apos; shows the serial numbers of those attached.</translation>
    </message>
    <message>
        <source>The device is there but could not be opened: another program may hold it. End that program, then send again.</source>
        <translation>The device is there but could not be opened: another program may hold it. End that program, then send again.</translation>
    </message>
</context>
<context>
    <name>Number</name>
    <message>
        <source>%1.%2</source>
        <comment>a number with one decimal</comment>
        <translation>%1.%2</translation>
    </message>
    <message>
        <source>,</source>
        <comment>thousands separator</comment>
        <translation>,</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>%1 MiB/s</source>
        <translation>%1 MiB/s</translation>
    </message>
    <message>
        <source>%1 KiB/s</source>
        <translation>%1 KiB/s</translation>
    </message>
    <message>
        <source>%1 B/s</source>
        <translation>%1 B/s</translation>
    </message>
    <message>
        <source>%1 of %2 MiB</source>
        <translation>%1 of %2 MiB</translation>
    </message>
    <message>
        <source>%1 of %2 KiB</source>
        <translation>%1 of %2 KiB</translation>
    </message>
    <message>
        <source>%1 of %2 B</source>
        <translation>%1 of %2 B</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>seconds</comment>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>%1 B</source>
        <translation>%1 B</translation>
    </message>
</context>
<context>
    <name>Run</name>
    <message>
        <source>Upload to several converters</source>
        <translation>Upload to several converters</translation>
    </message>
    <message>
        <source>Converter</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>Plugged in</source>
        <translation>Plugged in</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Opening the converter %1…</source>
        <translation>Opening the converter %1…</translation>
    </message>
    <message>
        <source>Sending %1 to the device.</source>
        <translation>Sending %1 to the device.</translation>
    </message>
    <message>
        <source>Sending %1</source>
        <translation>Sending %1</translation>
    </message>
    <message>
        <source>the file was not found</source>
        <translation>the file was not found</translation>
    </message>
    <message>
        <source>its folder was not found</source>
        <translation>its folder was not found</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>too many files are open</translation>
    </message>
    <message>
        <source>this user may not read the file</source>
        <translation>this user may not read the file</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>the file could not be read</translation>
    </message>
    <message>
        <source>Type a name or choose a file: with the name field empty, Transmit does nothing</source>
        <translation>Type a name or choose a file: with the name field empty, Transmit does nothing</translation>
    </message>
    <message>
        <source>nothing of the name is left: its last four characters never reach the device</source>
        <translation>nothing of the name is left: its last four characters never reach the device</translation>
    </message>
    <message>
        <source>%1 at the end is dropped</source>
        <translation>%1 at the end is dropped</translation>
    </message>
    <message>
        <source>cut to 8 characters</source>
        <translation>cut to 8 characters</translation>
    </message>
    <message>
        <source>«?» for characters the device cannot show</source>
        <translation>«?» for characters the device cannot show</translation>
    </message>
    <message>
        <source>Name on the device: %1</source>
        <translation>Name on the device: %1</translation>
    </message>
    <message>
        <source>Converter %1: not attached</source>
        <translation>Converter %1: not attached</translation>
    </message>
    <message>
        <source>Converter %1: not attached (an FTDI converter with another description is)</source>
        <translation>Converter %1: not attached (an FTDI converter with another description is)</translation>
    </message>
    <message>
        <source>An FTDI converter is attached, but this user may not open it</source>
        <translation>An FTDI converter is attached, but this user may not open it</translation>
    </message>
    <message>
        <source>Converter %1: attached</source>
        <translation>Converter %1: attached</translation>
    </message>
    <message>
        <source>Cut short after %1 of %2 bytes: %3 (the device received an incomplete file)</source>
        <translation>Cut short after %1 of %2 bytes: %3 (the device received an incomplete file)</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>Not sent: %1</translation>
    </message>
    <message>
        <source>Sent %1: %2 bytes in %3</source>
        <translation>Sent %1: %2 bytes in %3</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 bytes (the device received an incomplete file)</source>
        <translation>Stopped after %1 of %2 bytes (the device received an incomplete file)</translation>
    </message>
    <message>
        <source>Not sent: the converter could not be opened or set up</source>
        <translation>Not sent: the converter could not be opened or set up</translation>
    </message>
    <message>
        <source>Not sent: the file is too large (2 GiB or more)</source>
        <translation>Not sent: the file is too large (2 GiB or more)</translation>
    </message>
    <message>
        <source>Cut short: the converter failed during the upload (the device received an incomplete file)</source>
        <translation>Cut short: the converter failed during the upload (the device received an incomplete file)</translation>
    </message>
    <message>
        <source>Cut short after %1 of %2 bytes: the file got shorter while it was sent (the device received an incomplete file)</source>
        <translation>Cut short after %1 of %2 bytes: the file got shorter while it was sent (the device received an incomplete file)</translation>
    </message>
    <message>
        <source>Cut short: the device stopped taking data (it received an incomplete file)</source>
        <translation>Cut short: the device stopped taking data (it received an incomplete file)</translation>
    </message>
    <message>
        <source>The file changed while it was sent: the %1 bytes the device received may not match it (send it again)</source>
        <translation>The file changed while it was sent: the %1 bytes the device received may not match it (send it again)</translation>
    </message>
    <message>
        <source>%1 cannot be sent: %2</source>
        <translation>%1 cannot be sent: %2</translation>
    </message>
    <message>
        <source>%1 files, %2: %3</source>
        <translation>%1 files, %2: %3</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 of %2 sent</source>
        <translation>%1 of %2 sent</translation>
    </message>
    <message>
        <source>%1; %2 failed:</source>
        <translation>%1; %2 failed:</translation>
    </message>
    <message>
        <source>%1; stopped in %2</source>
        <translation>%1; stopped in %2</translation>
    </message>
    <message>
        <source>%1, %2 in %3</source>
        <translation>%1, %2 in %3</translation>
    </message>
    <message>
        <source>Nothing was sent: files would get the same name on the device</source>
        <translation>Nothing was sent: files would get the same name on the device</translation>
    </message>
    <message>
        <source>to %1</source>
        <translation>to %1</translation>
    </message>
    <message>
        <source>Nothing was sent: the converter %1 was unplugged</source>
        <translation>Nothing was sent: the converter %1 was unplugged</translation>
    </message>
    <message>
        <source>Nothing was sent: another converter with the serial number %1 was plugged in</source>
        <translation>Nothing was sent: another converter with the serial number %1 was plugged in</translation>
    </message>
    <message>
        <source>it is too large (2 GiB or more)</source>
        <translation>it is too large (2 GiB or more)</translation>
    </message>
    <message>
        <source>%1 of %2 files cannot be sent: %3</source>
        <translation>%1 of %2 files cannot be sent: %3</translation>
    </message>
    <message>
        <source>%1 contains no .mp3 files</source>
        <translation>%1 contains no .mp3 files</translation>
    </message>
    <message>
        <source>Nothing was sent: %1 of %2 files cannot be sent</source>
        <translation>Nothing was sent: %1 of %2 files cannot be sent</translation>
    </message>
    <message>
        <source>%1 of %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending to %1 converters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 converters: %2 of %3 files sent to each, %4 in %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>every file sent to %1 of them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 converters: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Загрузчик</source>
        <translation>Zagruzchik</translation>
    </message>
    <message>
        <source>Передать</source>
        <translation>Transmit</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
</context>
</TS>
