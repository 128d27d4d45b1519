// The main window's music page: the soundtrack list with its buttons. The
// list's lines come from the music controller.

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "app/main/event_hook.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/music/actions_music.h"
#include "app/music/music_list.h"

namespace zt::app {

// Fills the music page and stores its main widgets in the form, where the list drawing, the
// commands and the preview's timer look for them. PageAddMusic and ActionsMusic must exist before
// the call, and addMusicCommands needs the ListBoxMusic made here.
void buildPageAddMusic(MainForm& form) {
  QWidget* page = form.PageAddMusic;
  TActionsMusic& music = *form.ActionsMusic;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  form.LabelMusicTime1 = new QLabel(page);
  form.LabelMusicTime1->setObjectName("LabelMusicTime1");
  column->addWidget(form.LabelMusicTime1);

  form.ListBoxMusic = new QListWidget(page);
  form.ListBoxMusic->setObjectName("ListBoxMusic");
  // Move events then come without a button held, which the hover handler below depends on.
  form.ListBoxMusic->setMouseTracking(true);
  column->addWidget(form.ListBoxMusic, 1);
  // The delegate takes the list as its parent, so the list must be made first.
  installMusicListDrawing(form);
  QListWidget* list = form.ListBoxMusic;
  // An item view gets its mouse events on the viewport, so the hook sits there. Only a left press
  // on a real line goes on; over empty space indexAt gives an invalid index, whose row is -1.
  onEvent(list->viewport(), {QEvent::MouseButtonPress}, [&form, list](QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return;
    const QPoint at = mouse->position().toPoint();
    const int index = list->indexAt(at).row();
    if (index >= 0) form.ListBoxMusicClick(index, at.x());
  });
  onEvent(list->viewport(), {QEvent::MouseMove}, [&form, list](QEvent* event) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    // Here row -1 is passed on too, so the handler is also called when the mouse is over no line.
    form.ListBoxMusicMouseMove(list->indexAt(at).row(), at.x());
  });

  // The lambda reads the button from the form when clicked, because the pointer is assigned only
  // after pageButton returns.
  form.ButtonAddMusicBig = pageButton(page, "ButtonAddMusicBig", "Добавить музыкальный файл...", [&form] {
    PopupMusicSource(form, form.ButtonAddMusicBig);
  });
  // This button is put in no layout, so it has to be given its size here.
  form.ButtonAddMusicBig->adjustSize();

  form.LabelMusicTime2 = new QLabel(page);
  form.LabelMusicTime2->setObjectName("LabelMusicTime2");
  column->addWidget(form.LabelMusicTime2);

  form.PanelMusicBottom = new QWidget(page);
  form.PanelMusicBottom->setObjectName("PanelMusicBottom");
  auto* row = new QHBoxLayout(form.PanelMusicBottom);
  row->setContentsMargins(0, 4, 0, 4);
  QWidget* bottom = form.PanelMusicBottom;
  form.ButtonAddMusic = pageButton(bottom, "ButtonAddMusic", "Добавить музыку", [&form] {
    PopupMusicSource(form, form.ButtonAddMusic);
  });
  row->addWidget(form.ButtonAddMusic);
  row->addWidget(pageButton(bottom, "ButtonDelMusic", "Удалить музыку", [&music] { music.RemoveMusic(); }));
  row->addWidget(pageButton(bottom, "ButtonMoveMusic1", "▲", [&music] { music.MoveMusicToTop(); }));
  row->addWidget(pageButton(bottom, "ButtonMoveMusic2", "▼", [&music] { music.MoveMusicToBottom(); }));
  row->addWidget(pageButton(bottom, "ButtonClearMusic", "Очистить музыку", [&music] { music.ClearMusic(); }));
  row->addStretch(1);
  form.ButtonMusicFaders = pageButton(bottom, "ButtonMusicFaders", "Громкость и эффекты", [&music] { music.ShowFormFaders(); });
  form.ButtonMusicSync = pageButton(bottom, "ButtonMusicSync", "Синхронизировать", [&music] { music.SyncMusic(); });
  form.ButtonMusicFaders->setProperty("glyph", QString::fromUtf8("♫"));
  form.ButtonMusicSync->setProperty("glyph", QString::fromUtf8("⇆"));
  row->addWidget(form.ButtonMusicFaders);
  row->addWidget(form.ButtonMusicSync);
  column->addWidget(form.PanelMusicBottom);
}

}  // namespace zt::app
