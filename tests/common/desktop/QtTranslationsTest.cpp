/*
 * Checks that LoadQtTranslations installs a translator for Qt's own texts, by asking the
 * application for strings of Qt's dialogs and buttons under their Qt contexts.
 */
#include "common/desktop/QtTranslations.h"

#include <gtest/gtest.h>

namespace {

// Any Cyrillic letter counts as translated, so the check does not depend on the exact Russian
// wording.
bool HasCyrillic(const QString& text) {
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Cyrillic) return true;
    }
    return false;
}

TEST(QtTranslations, QtsOwnButtonsAndDialogTextsAreRussian) {
    QTranslator* translator = desktop::LoadQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's translations are not installed (qt6-translations-l10n)";
    const struct {
        const char* context;
        const char* text;  // as Qt's standard buttons and dialogs ask for it
    } texts[] = {{"QPlatformTheme", "Cancel"},   {"QPlatformTheme", "&Yes"},
                 {"QPlatformTheme", "&No"},      {"QFileDialog", "Look in:"},
                 {"QFileDialog", "File &name:"}, {"QColorDialog", "Select Color"}};
    for (const auto& t : texts) {
        const QString translated = QCoreApplication::translate(t.context, t.text);
        EXPECT_TRUE(HasCyrillic(translated)) << t.text << " -> " << translated.toStdString();
    }
    // The other tests of this program read Qt's English texts.
    QCoreApplication::removeTranslator(translator);
    // The caller owns the returned translator, so it is deleted here after it is removed.
    delete translator;
}

}  // namespace
