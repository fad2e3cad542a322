#pragma once
// The system's reason for a failed file or device operation, as a person reads it inside a Russian
// message: a Russian text of our own with the errno name kept for a search, e.g.
// "нет такого файла или устройства (ENOENT)". An error without a text of ours still reads in Russian
// ("системная ошибка 133 (EHWPOISON)"). Any thread.

#include <string>

namespace files {

std::string SystemErrorText(int error);

}  // namespace files
