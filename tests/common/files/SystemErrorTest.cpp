/*
 * Checks SystemErrorText. Each errno becomes a Russian description followed by its symbolic name
 * in parentheses. A number with no text of its own gets a general phrase with its number, plus its
 * name when the number has one.
 */
#include "common/files/SystemError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

struct Case {
    int error;
    const char* text;
};

// The errors a serial port meets most, as the operator reads them.
TEST(SystemErrorText, ThePortsUsualErrorsReadInRussianWithTheirNames) {
    // On Linux ENOTSUP and EOPNOTSUPP share a value, as do EWOULDBLOCK and EAGAIN, which is why
    // those two rows show the other name.
    for (const Case& c :
         {Case{ENOENT, "нет такого файла или устройства (ENOENT)"}, Case{EACCES, "доступ запрещён (EACCES)"},
          Case{EPERM, "операция не разрешена (EPERM)"}, Case{EBUSY, "устройство или ресурс занято (EBUSY)"},
          Case{EIO, "ошибка ввода-вывода (EIO)"}, Case{ENXIO, "нет такого устройства или адреса (ENXIO)"},
          Case{ENODEV, "нет такого устройства (ENODEV)"},
          Case{ENOTSUP, "операция не поддерживается (EOPNOTSUPP)"},
          Case{EWOULDBLOCK, "ресурс временно недоступен (EAGAIN)"}}) {
        EXPECT_EQ(files::SystemErrorText(c.error), c.text);
    }
}

TEST(SystemErrorText, NoErrorNumberLeavesEnglishInTheMessage) {
    for (int error = 1; error < 134; ++error) {
        const std::string text = files::SystemErrorText(error);
        // Only the text before the last " (" is searched, because the symbolic name after it may
        // be Latin; without one, rfind gives npos and min turns that into the whole length.
        const std::size_t name =
            std::min(text.rfind(" ("), text.size());  // numbers Linux leaves unused have none
        for (std::size_t i = 0; i < name; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            EXPECT_FALSE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << error << ": " << text;
        }
    }
}

TEST(SystemErrorText, AnErrorWithoutATextOfOursKeepsItsNumberAndName) {
    EXPECT_EQ(files::SystemErrorText(EHWPOISON),
              "системная ошибка " + std::to_string(EHWPOISON) + " (EHWPOISON)");
    // A number beyond any defined error has no name to add.
    EXPECT_EQ(files::SystemErrorText(100000), "системная ошибка 100000");
}

}  // namespace
