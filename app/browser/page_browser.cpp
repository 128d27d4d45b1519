// The main window's photo page: the folder tree beside the photo
// thumbnails, with the history, favourites and add buttons. The tree and
// the view stay empty until the photo browser controller fills them.

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

#include "app/browser/actions_browser.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"

namespace zt::app {

void buildPageBrowser(MainForm& form) {
  QWidget* page = form.PageBrowser;
  TActionsBrowser& browser = *form.ActionsBrowser;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  column->addLayout(top);
  top->addWidget(pageButton(page, "ButtonBack", "Назад", [&browser] { browser.Back(); }));
  top->addWidget(pageButton(page, "ButtonNext", "Вперед", [&browser] { browser.Next(); }));
  top->addStretch(1);
  top->addWidget(pageButton(page, "ButtonFavorites", "Избранные папки", [&browser] { browser.ShowFavorites(); }));

  auto* split = new QSplitter(Qt::Horizontal, page);
  split->setObjectName("ShellPanel");
  form.ShellTreeView = new QTreeView(split);
  form.ShellTreeView->setObjectName("ShellTreeView");
  form.ShellTreeView->setHeaderHidden(true);
  form.BrowserImages = new TThumbnailListView(split);
  form.BrowserImages->setObjectName("BrowserImages");
  form.BrowserImages->setMultiSelect(true);
  split->addWidget(form.ShellTreeView);
  split->addWidget(form.BrowserImages);
  split->setStretchFactor(1, 1);
  split->setSizes({form.ShellPanelWidth, 400});
  column->addWidget(split, 1);

  auto* bottom = new QWidget(page);
  bottom->setObjectName("PanelBrowserBottom");
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(0, 4, 0, 4);
  row->addWidget(pageButton(bottom, "ButtonDel", "Удалить фото", [&form] {
    if (QAction* item = form.Commands().action("ItemSlideDelete1")) item->trigger();
  }));
  row->addWidget(pageButton(bottom, "ButtonDelAll", "Удалить все фото из проекта", [&form] { form.ButtonDelAllClick(); }));
  row->addStretch(1);
  row->addWidget(pageButton(bottom, "ButtonAddAll", "Добавить все...", [&browser] { browser.AddAll(); }));
  row->addWidget(pageButton(bottom, "ButtonAdd", "Добавить", [&browser] { browser.AddSelected(); }));
  column->addWidget(bottom);
}

}  // namespace zt::app
