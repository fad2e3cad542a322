#pragma once
// QCommandLineParser writes its own parts of a help text ("Usage:", "[options]", "Options:",
// "Arguments:") and its error messages in English, and a translator for them needs an application
// object, which a program may not have yet when it reads its command line. InRussian turns those parts
// of a help or error text into Russian, for the programs whose messages are Russian; everything else
// in the text stays as it is. Any thread.

#include <QCommandLineParser>
#include <QString>

namespace desktop {

QString InRussian(const QString& parserText);

// The parser's help text in Russian, its usage line naming `program` rather than the path the program
// was called by (or Qt's placeholder before the application object exists).
QString HelpInRussian(const QCommandLineParser& parser, const QString& program);

}  // namespace desktop
