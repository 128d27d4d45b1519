/*
 * Lets the user pick one .mp3 file from a collection folder after listening on a borrowed player,
 * and shows a one-time hint about music. The constructor reads the folder once into AudioFiles and
 * adds one empty list item per file, so a row number is also an index into AudioFiles; the
 * delegate asks the form for what it paints. A click goes to ListBoxAudioClick for listening, a
 * double click or the add button to ButtonAddClick for choosing. SelectFileName carries the
 * preselection in and the result out.
 */
#include "app/music/form_audio_collection.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <filesystem>

#include "app/main/app_context.h"
#include "app/main/event_hook.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/music/actions_music.h"
#include "app/music/core/music_texts.h"
#include "app/music/music_pictures.h"
#include "app/music/music_ui_texts.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"
#include "platform/shell/places.h"

namespace zt::app {

namespace {

namespace fs = std::filesystem;

QString utf8(const char* text) { return QString::fromUtf8(text); }

std::string lowered(std::string text) {
  // std::tolower is undefined for negative values other than EOF, and a plain char can be negative
  // for non-ASCII bytes, hence the unsigned char parameter.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The .mp3 files directly in the folder, by name (case-insensitive).
std::vector<std::string> listMp3(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With an error_code the iterator does not throw, so a missing folder just gives an empty list.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const fs::path& path = it->path();
    if (lowered(path.extension().string()) == ".mp3") names.push_back(path.filename().string());
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = lowered(a), lb = lowered(b);
    // Names that differ only in case are ordered by exact comparison, so their order does not
    // depend on how the folder lists them.
    return la != lb ? la < lb : a < b;
  });
  return names;
}

class AudioLineDelegate final : public QStyledItemDelegate {
 public:
  // The list is made the delegate's parent and so deletes it, since a Qt view does not own its
  // delegate. ListBoxAudio must therefore exist before the delegate is made.
  explicit AudioLineDelegate(TFormAudioCollection& form) : QStyledItemDelegate(form.ListBoxAudio), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int row = index.row();
    paintAudioLine(*painter, option.rect, form_.ListBoxAudio->currentRow() == row, form_.linePlays(row),
                   form_.displayName(row));
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {kAudioCollectionWidth, kAudioCollectionLineHeight};
  }

 private:
  TFormAudioCollection& form_;
};

}  // namespace

std::string AudioCollectionFolder(AudioCollectionKind kind) {
  return platform::programFolder() + (kind == AudioCollectionKind::Music ? "/Audio/Music/" : "/Audio/Transitions/");
}

// A folder passed in must end with "/", because file paths are made by simply joining AudioPath
// and a name.
TFormAudioCollection::TFormAudioCollection(AudioCollectionKind kind_, QWidget* owner, std::string folder)
    : QDialog(owner), kind(kind_), AudioPath(folder.empty() ? AudioCollectionFolder(kind_) : std::move(folder)) {
  const bool music = kind == AudioCollectionKind::Music;
  setObjectName(music ? "FormMusicCollection" : "FormAudioCollection");
  setWindowTitle(utf8(music ? texts::kMusicCollectionCaption : texts::kSoundCollectionCaption));
  setFixedSize(kAudioCollectionWidth, kAudioCollectionHeight);
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(utf8(music ? texts::kMusicCollectionTitle : texts::kSoundCollectionTitle), this);
  title->setObjectName("LabelTitle");
  column->addWidget(title);
  ListBoxAudio = new QListWidget(this);
  ListBoxAudio->setObjectName("ListBoxAudio");
  ListBoxAudio->setMouseTracking(true);
  ListBoxAudio->setUniformItemSizes(true);
  ListBoxAudio->setItemDelegate(new AudioLineDelegate(*this));
  column->addWidget(ListBoxAudio, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  ButtonAdd = new QPushButton(utf8(music ? texts::kCollectionAdd : texts::kCollectionAddSound), this);
  ButtonAdd->setObjectName("ButtonAdd");
  ButtonAdd->setDefault(true);
  ButtonCancel = new QPushButton(utf8(texts::kCancel), this);
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addWidget(ButtonAdd);
  buttons->addWidget(ButtonCancel);
  column->addLayout(buttons);

  AudioFiles = listMp3(AudioPath);
  for (std::size_t i = 0; i < AudioFiles.size(); ++i) ListBoxAudio->addItem(new QListWidgetItem());

  connect(ButtonAdd, &QPushButton::clicked, this, [this] { guarded([this] { ButtonAddClick(); }); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(ListBoxAudio, &QListWidget::itemDoubleClicked, this, [this] { guarded([this] { ButtonAddClick(); }); });
  QListWidget* list = ListBoxAudio;
  // Handled on release: the press has by then made the line current, and ListBoxAudioClick plays
  // the current row.
  onEvent(list->viewport(), {QEvent::MouseButtonRelease}, [this, list](QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return;
    const QPoint at = mouse->position().toPoint();
    ListBoxAudioClick(list->indexAt(at).row(), at.x());
  });
  onEvent(list->viewport(), {QEvent::MouseMove}, [list](QEvent* event) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const bool hand = list->indexAt(at).row() >= 0 && at.x() < kMusicPlayZone;
    list->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
}

TFormAudioCollection::~TFormAudioCollection() {
  // The form keeps only a plain pointer, so a borrowed player has to outlive it.
  if (FBassPlayer) {
    FBassPlayer->Close();
    FBassPlayer->SetOnEndPlaying(FBassOldEndPlaying);
  }
}

void TFormAudioCollection::setBassPlayer(engine::TBassPlayer* player) {
  if (player == nullptr || player == FBassPlayer) return;
  FBassPlayer = player;
  player->Close();
  player->SetMinPosition(0);
  player->SetMaxPosition(0);
  player->SetMaxVolume(100);
  FBassOldEndPlaying = player->OnEndPlaying();
  QPointer<QWidget> viewport = ListBoxAudio->viewport();
  // The handler holds a QPointer to the viewport instead of the form, and the repaint is queued,
  // so it runs from the viewport's event loop and not inside the player's call.
  player->SetOnEndPlaying([viewport](engine::TBassPlayer*) {
    QMetaObject::invokeMethod(
        viewport, [viewport] { if (viewport) viewport->update(); }, Qt::QueuedConnection);
  });
}

QString TFormAudioCollection::displayName(int index) const {
  if (index < 0 || index >= static_cast<int>(AudioFiles.size())) return {};
  const std::string stem = fs::path(AudioFiles[static_cast<std::size_t>(index)]).stem().string();
  return QString::fromStdString(kind == AudioCollectionKind::Music ? MusicDisplayName(stem) : stem);
}

bool TFormAudioCollection::linePlays(int index) const {
  if (!FBassPlayer || index < 0 || index >= static_cast<int>(AudioFiles.size())) return false;
  // The full path is compared as a string, which works because ListBoxAudioClick builds the
  // player's file name from the same two pieces. A paused file does not count as playing.
  return FBassPlayer->Mode() == engine::bsmPlay &&
         FBassPlayer->FileName() == AudioPath + AudioFiles[static_cast<std::size_t>(index)];
}

void TFormAudioCollection::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show preselects, so showing the dialog again keeps the user's line. The
  // constructor is too early for this, as the caller sets SelectFileName after it.
  if (preselected_) return;
  preselected_ = true;
  if (!SelectFileName.empty()) {
    const fs::path chosen(SelectFileName);
    // parent_path() drops the final "/" that AudioPath has, so it is put back for the comparison.
    // The folders are compared without regard to case, but the file name must match exactly.
    const std::string folder = chosen.parent_path().string() + "/";
    if (lowered(folder) == lowered(AudioPath)) {
      const auto it = std::find(AudioFiles.begin(), AudioFiles.end(), chosen.filename().string());
      if (it != AudioFiles.end()) ListBoxAudio->setCurrentRow(static_cast<int>(it - AudioFiles.begin()));
    }
  }
  if (ListBoxAudio->currentRow() < 0 && ListBoxAudio->count() > 0) ListBoxAudio->setCurrentRow(0);
}

void TFormAudioCollection::ListBoxAudioClick(int index, int x) {
  const int selected = ListBoxAudio->currentRow();
  if (selected < 0 || FBassPlayer == nullptr) return;
  // A click right of the play zone, below the last line or on the line already playing only clears
  // the player. Otherwise the current line starts: with row 1 playing, a click in row 2's play
  // zone has made row 2 current, linePlays(2) is false, and its file is loaded.
  if (x >= kMusicPlayZone || index < 0 || linePlays(selected)) {
    FBassPlayer->ClearParams();
  } else {
    FBassPlayer->ClearParams();
    FBassPlayer->SetFileName(AudioPath + AudioFiles[static_cast<std::size_t>(selected)]);
    if (FBassPlayer->Open() != 0) FBassPlayer->Play();
  }
  ListBoxAudio->viewport()->update();
}

void TFormAudioCollection::ButtonAddClick() {
  if (beforeChoice) beforeChoice();
  const int selected = ListBoxAudio->currentRow();
  std::error_code error;
  // The file is checked again because it may have gone since the constructor listed the folder.
  // SelectFileName is set before afterChoice runs, so the callback can already read the new path.
  if (selected >= 0 && selected < static_cast<int>(AudioFiles.size()) &&
      fs::is_regular_file(AudioPath + AudioFiles[static_cast<std::size_t>(selected)], error)) {
    SelectFileName = AudioPath + AudioFiles[static_cast<std::size_t>(selected)];
    if (afterChoice) afterChoice();
    done(mrOk);
  } else {
    // Clearing removes a preselected path too, so the caller cannot take it for a choice.
    SelectFileName.clear();
    done(mrCancel);
  }
}

void ShowAfterAddMusicHint(MainForm& form, AppContext& context) {
  auto settings = context.settings();
  // What counts is that the value exists, not what it holds. When the settings key cannot be
  // opened, no hint is shown.
  if (!OpenSettingsKey(settings.get()) || settings->valueExists("ShowFirstAddMusic")) return;
  // Written before the modal hint opens, so another call while it is on screen returns at the test
  // above.
  settings->writeBool("ShowFirstAddMusic", true);
  (void)settings->closeKey();
  form.PageControlAdd->setCurrentWidget(form.PageAddMusic);
  form.PageControlAddChange();
  QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : &form;
  QDialog hint(owner);
  hint.setObjectName("FormAfterAddMusic");
  hint.setWindowTitle(utf8(texts::kAfterAddMusicCaption));
  auto* column = new QVBoxLayout(&hint);
  auto* row = new QHBoxLayout();
  auto* picture = new QLabel(&hint);
  picture->setPixmap(ImgCut().scaled(48, 48));
  row->addWidget(picture);
  auto* words = new QVBoxLayout();
  auto* title = new QLabel(utf8(texts::kAfterAddMusicTitle), &hint);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  words->addWidget(title);
  words->addWidget(new QLabel(utf8(texts::kAfterAddMusicText), &hint));
  row->addLayout(words);
  column->addLayout(row);
  auto* close = new QPushButton(utf8(texts::kClose), &hint);
  close->setObjectName("ButtonClose");
  close->setDefault(true);
  QObject::connect(close, &QPushButton::clicked, &hint, [&hint] { hint.done(mrOk); });
  column->addWidget(close, 0, Qt::AlignRight);
  hint.exec();
}

}  // namespace zt::app
