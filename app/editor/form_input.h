#pragma once
// The one-line input: a titled edit with OK and "Отмена". OK is enabled
// exactly while the text is not empty; a save event set by the caller may
// refuse the text (it says why itself), and the dialog then stays open.
//
//   TFormInput input(this);
//   if (input.ShowModalEx("Добавить в шаблоны", "Введите имя шаблона", check,
//                         "Сохранить", "Новый шаблон") == kInputResultOk)
//     name = input.Text();

#include <QDialog>

#include <functional>
#include <string>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zt::app {

// ShowModalEx's results.
inline constexpr int kInputResultOk = 1;
inline constexpr int kInputResultCancel = 2;

class TFormInput : public QDialog {
 public:
  // Told the typed text at OK; false keeps the dialog open.
  using TOnSaveEvent = std::function<bool(TFormInput& Sender, const std::string& Text)>;

  explicit TFormInput(QWidget* parent);

  // Sets the captions and the text, shows the dialog modally and gives its
  // modal result (1 OK, 2 cancel).
  int ShowModalEx(const std::string& Caption, const std::string& Title, TOnSaveEvent OnSaveEvent,
                  const std::string& CaptionOK, const std::string& Default);
  // The captions and text without showing (ShowModalEx's first step).
  void Prepare(const std::string& Caption, const std::string& Title, TOnSaveEvent OnSaveEvent,
               const std::string& CaptionOK, const std::string& Default);
  std::string Text() const;

  void EditChange();
  void ButtonOkClick();
  void reject() override;

  QGroupBox* GroupBox = nullptr;
  QLineEdit* Edit = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;
  TOnSaveEvent FOnSaveEvent;
};

}  // namespace zt::app
