// The questions the three programs ask, as real message boxes with Qt's Russian translations loaded:
// Russian buttons, OK the default of an OK/Cancel question (Enter keeps the keyboard flow), Yes the
// default of a Yes/No one.

#include "common/desktop/UserPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include <gtest/gtest.h>

#include "common/desktop/QtTranslations.h"

namespace {

// The texts of every button the box showed, and of its default button; the default text stays
// empty when the box had none.
struct Seen {
    QStringList buttons;
    QString defaultButton;
};

class UserPromptsTest : public ::testing::Test {
  protected:
    // Qt's translations are loaded before each test so the boxes show Russian buttons, and removed
    // after it.
    void SetUp() override {
        translator_ = desktop::LoadQtTranslations(*QCoreApplication::instance());
        ASSERT_NE(translator_, nullptr) << "Qt's translations are not installed (qt6-translations-l10n)";
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }

    // Runs `ask` while a box is answered with `key`; what the box showed.
    template <typename Ask>
    Seen Asked(Qt::Key key, Ask ask, bool& answer) {
        // When no box ever shows, the timer can fire after this method has returned, so the record
        // it fills is shared rather than local.
        auto seen = std::make_shared<Seen>();
        // The zero timer fires from the event loop the box runs while ask waits, so the box is
        // already the active modal widget; the key press closes it and lets ask return.
        QTimer::singleShot(0, [seen, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* button : box->buttons()) seen->buttons << button->text();
            if (box->defaultButton()) seen->defaultButton = box->defaultButton()->text();
            QTest::keyClick(box, key);
        });
        // The answer goes out through the reference because the return value carries what the box
        // showed.
        answer = ask();
        return *seen;
    }

  private:
    QTranslator* translator_ = nullptr;
};

TEST_F(UserPromptsTest, OkCancelQuestionIsRussianAndEnterAnswersOk) {
    bool answer = false;
    const Seen seen = Asked(
        Qt::Key_Return,
        [] {
            return desktop::AskOkCancelBox(nullptr, QStringLiteral("Внимание"),
                                           QStringLiteral("Программа будет завершена."),
                                           desktop::DefaultAnswer::Ok);
        },
        answer);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Отмена"))) << seen.buttons.join('|').toStdString();
    EXPECT_FALSE(seen.buttons.contains(QStringLiteral("Cancel")));
    // A default other than Cancel is what makes Enter answer OK.
    EXPECT_NE(seen.defaultButton, QStringLiteral("Отмена"));

    // Escape must answer Cancel even when OK is the default.
    const Seen escaped = Asked(
        Qt::Key_Escape,
        [] {
            return desktop::AskOkCancelBox(nullptr, QStringLiteral("Внимание"),
                                           QStringLiteral("Программа будет завершена."),
                                           desktop::DefaultAnswer::Ok);
        },
        answer);
    EXPECT_FALSE(answer) << "Escape cancels";
    EXPECT_FALSE(escaped.buttons.isEmpty());
}

TEST_F(UserPromptsTest, YesNoQuestionIsRussianAndEnterAnswersYes) {
    bool answer = false;
    const Seen seen = Asked(
        Qt::Key_Return,
        [] {
            return desktop::AskYesNoBox(nullptr, QStringLiteral("Подтверждение"), QStringLiteral("Удалить?"));
        },
        answer);
    EXPECT_TRUE(answer);
    // Qt's translated Yes and No keep their ampersand mnemonic markers in the button text.
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("&Да"))) << seen.buttons.join('|').toStdString();
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("&Нет"))) << seen.buttons.join('|').toStdString();
    EXPECT_EQ(seen.defaultButton, QStringLiteral("&Да"));
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already chosen in the environment; otherwise the boxes go to
    // the offscreen platform, which needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication rather than QCoreApplication, because message boxes are widgets.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
