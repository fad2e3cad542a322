/*
 * Turns an errno value into a Russian reason with its symbolic name in parentheses. Known numbers
 * are found by a linear search of a fixed table of the errors that ports and the programs' files
 * meet. Any other number gets a generic Russian phrase with the number and, when glibc has one,
 * the name from strerrorname_np.
 */
#include "common/files/SystemError.h"

#include <cerrno>
#include <cstring>

namespace files {
namespace {

// One table row holds the errno value, its symbolic name as text, and the Russian reason shown to
// the user.
struct ErrorText {
    int error;
    const char* name;
    const char* text;
};

// What a serial port, a pseudo-terminal and the programs' own files meet. ENOTSUP and EWOULDBLOCK are
// the same numbers as EOPNOTSUPP and EAGAIN on Linux.
constexpr ErrorText kErrorTexts[] = {
    {EPERM, "EPERM", "операция не разрешена"},
    {ENOENT, "ENOENT", "нет такого файла или устройства"},
    {ESRCH, "ESRCH", "нет такого процесса"},
    {EINTR, "EINTR", "прервано сигналом"},
    {EIO, "EIO", "ошибка ввода-вывода"},
    {ENXIO, "ENXIO", "нет такого устройства или адреса"},
    {ENOEXEC, "ENOEXEC", "неверный формат исполняемого файла"},
    {EBADF, "EBADF", "неверный дескриптор файла"},
    {EAGAIN, "EAGAIN", "ресурс временно недоступен"},
    {ENOMEM, "ENOMEM", "недостаточно памяти"},
    {EACCES, "EACCES", "доступ запрещён"},
    {EBUSY, "EBUSY", "устройство или ресурс занято"},
    {EEXIST, "EEXIST", "файл уже существует"},
    {EXDEV, "EXDEV", "ссылка между разными файловыми системами"},
    {ENODEV, "ENODEV", "нет такого устройства"},
    {ENOTDIR, "ENOTDIR", "это не папка"},
    {EISDIR, "EISDIR", "это папка"},
    {EINVAL, "EINVAL", "недопустимый аргумент"},
    {ENFILE, "ENFILE", "в системе открыто слишком много файлов"},
    {EMFILE, "EMFILE", "открыто слишком много файлов"},
    {ENOTTY, "ENOTTY", "устройство не поддерживает эту операцию управления"},
    {ETXTBSY, "ETXTBSY", "текстовый файл занят"},
    {EFBIG, "EFBIG", "файл слишком велик"},
    {ENOSPC, "ENOSPC", "на устройстве не осталось места"},
    {EROFS, "EROFS", "файловая система только для чтения"},
    {EPIPE, "EPIPE", "канал закрыт другой стороной"},
    {ENAMETOOLONG, "ENAMETOOLONG", "слишком длинное имя файла"},
    {ENOLCK, "ENOLCK", "нет свободных блокировок"},
    {ENOSYS, "ENOSYS", "функция не реализована"},
    {ENOTEMPTY, "ENOTEMPTY", "папка не пуста"},
    {ELOOP, "ELOOP", "слишком много уровней символических ссылок"},
    {EOPNOTSUPP, "EOPNOTSUPP", "операция не поддерживается"},
    {ETIMEDOUT, "ETIMEDOUT", "время ожидания истекло"},
    {ECONNREFUSED, "ECONNREFUSED", "в соединении отказано"},
    {EHOSTUNREACH, "EHOSTUNREACH", "узел недоступен"},
    {EDQUOT, "EDQUOT", "превышена дисковая квота"},
    {ENOMEDIUM, "ENOMEDIUM", "носитель не найден"},
};

}  // namespace

std::string SystemErrorText(int error) {
    // The first row whose number matches gives the result; for example, EACCES yields "доступ
    // запрещён (EACCES)".
    for (const ErrorText& known : kErrorTexts) {
        if (known.error == error) return std::string(known.text) + " (" + known.name + ")";
    }
    // strerrorname_np is a glibc function that returns null for a number it has no name for, and
    // the parentheses are then left out.
    const char* name = ::strerrorname_np(error);
    // For example, 9999, with no row and no glibc name, yields "системная ошибка 9999" alone.
    return "системная ошибка " + std::to_string(error) +
           (name ? std::string(" (") + name + ")" : std::string());
}

}  // namespace files
