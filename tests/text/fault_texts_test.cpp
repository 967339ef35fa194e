// The texts of the transfer's fault records, in English and, through the table made from
// the translation file, in Russian.
#include "fault_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "file_errors.h"
#include "in_russian.h"

namespace {

// As the expected texts show, the second and third values are the bytes that reached the device
// and the file's size. The optional fourth is how many of the 16384 closing zero bytes got
// through, and the last is the converter's status. A status other than FT_OK puts the driver's
// text in front.
TEST(FaultTexts, EachFaultInEnglishAndRussian) {
  struct Case {
    TransferFault fault;
    std::string english;
    std::string russian;
  };
  // The closing zero bytes are only spoken of once all 100000 data bytes went out, as in the cases
  // with 0 and 4096. 0x80000000 is 2147483648 bytes, one more than the 2147483647 the text gives
  // as the limit. In FileChanged the size matched (65546 of 65546), so the text says the bytes may
  // not match rather than that the file was cut.
  const Case cases[] = {
      {{FaultKind::WriteFailed, 36864, 100000, std::nullopt, FT_IO_ERROR},
       "FT_Write - General IO Error...\nThe file was not sent completely (36864 of 100000 bytes reached the device). "
       "Check the device and its cable, then send the file again.",
       "FT_Write - General IO Error...\nФайл отправлен не полностью (до устройства дошло 36864 из 100000 байт). "
       "Проверьте устройство и его кабель, затем отправьте файл снова."},
      // Stopped in the trailer before all the data went out: said as a cut in the data.
      {{FaultKind::WriteFailed, 40000, 100000, 0u, FT_IO_ERROR},
       "FT_Write - General IO Error...\nThe file was not sent completely (40000 of 100000 bytes reached the device). "
       "Check the device and its cable, then send the file again.",
       "FT_Write - General IO Error...\nФайл отправлен не полностью (до устройства дошло 40000 из 100000 байт). "
       "Проверьте устройство и его кабель, затем отправьте файл снова."},
      {{FaultKind::WriteFailed, 100000, 100000, 0u, FT_FAILED_TO_WRITE_DEVICE},
       "FT_Write - Failed To Write Device (status 10)...\nThe file was not sent completely: all 100000 bytes of the "
       "file reached the device, but only 0 of the 16384 closing zero bytes did. Check the device and its cable, then "
       "send the file again.",
       "FT_Write - Failed To Write Device (status 10)...\nФайл отправлен не полностью: все 100000 байт файла дошли до "
       "устройства, но из 16384 завершающих нулевых байт дошли только 0. Проверьте устройство и его кабель, затем "
       "отправьте файл снова."},
      {{FaultKind::Stalled, 32768, 100000, std::nullopt, FT_OK},
       "The device stopped taking data after 32768 of 100000 bytes. Check the device and its cable, then send the "
       "file again.",
       "Устройство перестало принимать данные после 32768 из 100000 байт. Проверьте устройство и его кабель, затем "
       "отправьте файл снова."},
      {{FaultKind::Stalled, 100000, 100000, 4096u, FT_OK},
       "The device stopped taking data in the closing zero bytes: all 100000 bytes of the file reached the device, "
       "but only 4096 of the 16384 closing zero bytes did. Check the device and its cable, then send the file again.",
       "Устройство перестало принимать данные на завершающих нулевых байтах: все 100000 байт файла дошли до "
       "устройства, но из 16384 завершающих нулевых байт дошли только 4096. Проверьте устройство и его кабель, "
       "затем отправьте файл снова."},
      {{FaultKind::TooLarge, 0, 0x80000000ll, std::nullopt, FT_OK},
       "The file is too large to send: it has 2147483648 bytes, and the device takes at most 2147483647 bytes (just "
       "under 2 GiB).",
       "Файл слишком велик для отправки: в нём 2147483648 байт, а устройство принимает не более 2147483647 байт "
       "(чуть меньше 2 ГиБ)."},
      {{FaultKind::FileShrank, 40000, 131072, std::nullopt, FT_OK},
       "The file changed while it was being sent: it ended after 40000 of the announced 131072 bytes, so the device "
       "received an incomplete file. Send it again.",
       "Файл изменился во время отправки: он закончился после 40000 из объявленных 131072 байт, поэтому устройство "
       "получило неполный файл. Отправьте его снова."},
      {{FaultKind::FileChanged, 65546, 65546, std::nullopt, FT_OK},
       "The file changed while it was being sent: its size or time of modification is not what it was when the "
       "upload began, so the 65546 bytes the device received may not match the file. Send it again.",
       "Файл изменился во время отправки: его размер или время изменения уже не те, что были в начале передачи, "
       "поэтому 65546 байт, полученные устройством, могут не совпадать с файлом. Отправьте его снова."},
  };
  // Each failure is tagged with its English text. The Russian object ends with each pass, so every
  // case starts untranslated.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(FaultText(c.fault), c.english);
    const InRussian russian;
    EXPECT_EQ(FaultText(c.fault), c.russian);
  }
}

// The file layer's own text stays as it is; what the device received follows in the user's
// language.
TEST(FaultTexts, FileErrorAndWarning) {
  // cut carries an IncompleteFile of 40000 of 100000 bytes, so its box adds what the device
  // received. before has none, so its box is the file layer's text alone, without a closing
  // period.
  const TransferFileError cut{FileError(FileErrorKind::NotFound, 2), false, IncompleteFile{40000, 100000}};
  const TransferFileError before{FileError(FileErrorKind::NotFound, 2), false, std::nullopt};
  // Here error numbers 2 and 13 go with NotFound and AccessDenied. Under Russian the file layer's
  // own texts stay English, and only the words around them change.
  const TransferWarning warning{FileError(FileErrorKind::AccessDenied, 13)};
  EXPECT_EQ(FileErrorBoxText(cut),
            "File not found.\nThe device received an incomplete file: 40000 of 100000 bytes, then the closing zero "
            "bytes");
  EXPECT_EQ(FileErrorBoxText(before), "File not found");
  EXPECT_EQ(WarningText(warning), "The file was sent, but closing it afterwards failed: File access denied.");
  const InRussian russian;
  EXPECT_EQ(FileErrorBoxText(cut),
            "File not found.\nУстройство получило неполный файл: 40000 из 100000 байт, затем завершающие нулевые байты");
  EXPECT_EQ(WarningText(warning), "Файл отправлен, но закрыть его после этого не удалось: File access denied.");
}

}  // namespace
