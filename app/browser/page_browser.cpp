// The main window's photo page: the folder tree beside the photo
// thumbnails, with the history, favourites and add buttons, wired to the
// photo browser controller.

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QMouseEvent>
#include <QTreeView>

#include "app/browser/actions_browser.h"
#include "app/browser/folder_tree.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/main/commands.h"
#include "app/main/event_hook.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"

namespace zt::app {

void buildPageBrowser(MainForm& form) {
  QWidget* page = form.PageBrowser;
  // A reference to the object itself, so the slots capturing it stay valid after this function
  // returns. The object must outlive the widgets, and form.PageBrowser and form.ActionsBrowser
  // must be set before the call.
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
  // The order matters below: the tree is index 0 and the thumbnails index 1 for the stretch factor
  // and the sizes.
  split->addWidget(form.ShellTreeView);
  split->addWidget(form.BrowserImages);
  // Extra width goes to the thumbnails when the window grows, while the tree keeps its own.
  split->setStretchFactor(1, 1);
  // The splitter scales these to the width it really has, so 400 is a share rather than a fixed
  // width.
  split->setSizes({form.ShellPanelWidth, 400});
  column->addWidget(split, 1);

  auto* bottom = new QWidget(page);
  bottom->setObjectName("PanelBrowserBottom");
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(0, 4, 0, 4);
  row->addWidget(pageButton(bottom, "ButtonDel", "Удалить фото", [&form] {
    // Looked up at each click, so the action need not exist while the page is built. Without one
    // the click does nothing, and a disabled action ignores the trigger.
    if (QAction* item = form.Commands().action("ItemSlideDelete1")) item->trigger();
  }));
  row->addWidget(pageButton(bottom, "ButtonDelAll", "Удалить все фото из проекта", [&form] { form.ButtonDelAllClick(); }));
  row->addStretch(1);
  row->addWidget(pageButton(bottom, "ButtonAddAll", "Добавить все...", [&browser] { browser.AddAll(); }));
  row->addWidget(pageButton(bottom, "ButtonAdd", "Добавить", [&browser] { browser.AddSelected(); }));
  column->addWidget(bottom);

  // The tree reports its changes, the view its presses, moves, releases and
  // double clicks; a press that may start a drag keeps the view from
  // stretching its selection under the moving pointer.
  auto* tree = new TFolderTree(*form.ShellTreeView);
  browser.attach(form, *tree);
  // A view has a selection model only once a model is set, so this must come after that. Setting
  // another model later would replace the selection model and leave this connection on the old
  // one.
  QObject::connect(form.ShellTreeView->selectionModel(), &QItemSelectionModel::currentChanged, tree,
                   [&browser] { guarded([&browser] { browser.ShellTreeViewChange(); }); });
  // Starting from a copy of style 0 makes the captions of added photos differ from it only in
  // being bold.
  TThumbCaptionStyle added = form.BrowserImages->captionStyle(0);
  added.bold = true;
  form.BrowserImages->setCaptionStyle(TActionsBrowser::kCaptionAdded, added);
  // Hooked on the viewport, since that is the widget of an item view that receives the mouse
  // events.
  new EventHook(form.BrowserImages->viewport(),
                {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick},
                [&browser](QEvent* event) {
                  // Valid because the four event types listed above all arrive as QMouseEvent; a
                  // type added there must be one too.
                  auto* mouse = static_cast<QMouseEvent*>(event);
                  bool stop = false;
                  guarded([&] {
                    switch (event->type()) {
                      case QEvent::MouseButtonPress: browser.BrowserImageMouseDown(*mouse); break;
                      case QEvent::MouseMove:
                        // Read before the handler runs, so a change the handler makes to the flag
                        // counts only from the next move, and the value stands even if the handler
                        // throws.
                        stop = browser.drag.DragDropProcess;
                        browser.BrowserImageMouseMove(*mouse);
                        break;
                      case QEvent::MouseButtonRelease: browser.BrowserImageMouseUp(*mouse); break;
                      // A double click is left to the view, which turns one on an item into the
                      // doubleClicked signal connected below.
                      default: break;
                    }
                  });
                  return stop;
                });
  QObject::connect(form.BrowserImages, &QAbstractItemView::doubleClicked, form.BrowserImages,
                   [&browser] { guarded([&browser] { browser.ImageBrowserDblClick(); }); });
}

}  // namespace zt::app
