#pragma once
// QCommandLineParser's own texts ("Usage: %1", "Options:", its error messages) in Russian, for the
// programs whose messages are Russian: their help and errors then read in one language whatever the
// system's locale. Install it on the application before parsing:
//   desktop::RussianCommandLineTexts texts;
//   QCoreApplication::installTranslator(&texts);
// Threads: the thread that owns the application object.

#include <QTranslator>

namespace desktop {

class RussianCommandLineTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

}  // namespace desktop
