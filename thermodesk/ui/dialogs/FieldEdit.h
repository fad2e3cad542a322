#pragma once
// Binds one edit field of a settings dialog to its presenter: every typed change goes to the
// presenter, leaving the field or Enter in it validates (Enter also moves the focus to OK), and the
// dialog then copies the presenter's texts back onto its widgets. User-interface thread.

#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QWidget;

namespace thermodesk::ui {

class FieldEdit final : public QObject {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(std::string)> typed;
        std::function<void()> left;  // may be empty: the field has no rule
        std::function<void()> sync;  // the dialog copies the presenter onto its widgets
    };

    FieldEdit(QLineEdit* edit, QWidget* okButton, Actions actions);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Leave();

    QLineEdit* edit_;
    QPointer<QWidget> okButton_;
    Actions actions_;
};

// A new field named `name` bound to `field` of `presenter` (its Type, and its Leave when `validated`).
template <class Presenter, class Field>
QLineEdit* NewFieldEdit(QWidget* parent, QWidget* okButton, Presenter& presenter, Field field,
                        const char* name, bool validated, std::function<void()> sync) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    FieldEdit::Actions actions{
        [&presenter, field](std::string text) { presenter.Type(field, std::move(text)); },
        {},
        std::move(sync)};
    if (validated) actions.left = [&presenter, field] { presenter.Leave(field); };
    new FieldEdit(edit, okButton, std::move(actions));
    return edit;
}

// Sets the text only when it differs, so that the cursor stays where the operator left it.
void SetTextKeepingCursor(QLineEdit* edit, const std::string& utf8);

}  // namespace thermodesk::ui
