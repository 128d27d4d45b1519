// The main window's handlers of menu items and buttons that do a little
// more than forward: the two questions, the style dialog, the settings,
// the web pages, the music page, the lists that shared shortcuts act in
// and the recent projects' items.

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeView>

#include "foundation/identity.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_transitions.h"
#include "app/content/style_manager.h"
#include "app/main/app_context.h"
#include "app/main/commands.h"
#include "app/main/main_dialogs.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/main/scope_exit.h"
#include "app/main/window_updates.h"
#include "app/main/ui_texts.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "app/start/review_schedule.h"
#include "controls/widgets/timeline.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

// Focus often sits on an inner widget, such as an editor inside the list, so descendants count
// too. isAncestorOf is false for the widget itself, hence the separate comparison. A null on
// either side gives false.
bool holdsFocus(const QWidget* list, const QWidget* focus) {
  return list != nullptr && focus != nullptr && (focus == list || list->isAncestorOf(focus));
}

}  // namespace

void MainForm::MenuFileClick() {
  ActionsEffects->UpdateButtons();
  ActionsProject->UpdateClipboardItems();
  ActionsStoryBoard->UpdateMenuItems();
}

// The separator follows its item, so that no stray line is left when the menu opens away from the
// timeline.
void MainForm::PopupMenuMusicPopup(bool OverTimeLine) {
  Commands().setVisible("ItemMusicProject2", OverTimeLine);
  Commands().setVisible("SepMusicProject", OverTimeLine);
}

void MainForm::ButtonDelAllClick() {
  // With no slides there is nothing to confirm, so the question is not asked.
  if (TimeLine->core().FrameList().Count() == 0) return;
  if (context_.showMessageBox(texts::kDeleteAllSlides, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // DeleteSelected works on the selection, so everything is selected first, and only after a yes;
  // a refusal leaves the user's selection as it was.
  TimeLine->core().SelectAll();
  ActionsStoryBoard->DeleteSelected();
}

void MainForm::ButtonRandomTransitionsClick() {
  if (context_.showMessageBox(texts::kRandomTransitions, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  ActionsTransitions->RandomTransitions();
}

// Needs both a chosen effect and at least one selected slide; otherwise the click does nothing.
// ButtonPlayTemplateClick reaches this too, by clicking the button.
void MainForm::ButtonApplyEffectClick() {
  if (BrowserEffects->selectedIndex() < 0 || TimeLine->core().IsSelect() <= 0) return;
  ActionsEffects->ApplyEffect(BrowserEffects, -1);
}

void MainForm::BtnImgApplyStyleClick() {
  // Declared before the updates guard and so destroyed after it: the timeline gets the focus last,
  // on every way out.
  ScopeExit focus([this] { TimeLine->setFocus(); });
  WindowUpdatesOff updates(this);
  ActionsStoryBoard->TimeLineOnSelect(false);
  ActionsTransitions->RestoreTransition();
  StyleManager->NeedRepaint = true;
  // Styles are applied only on the dialog's result 1; any other result leaves out ApplyStylesOk.
  if (StyleManager->ShowStyleDialog(true, false, true) == 1) StyleManager->ApplyStylesOk();
}

void MainForm::ButtonSettingsClick() {
  Dialogs->ShowSettings(false);
  TimeLine->setFocus();
}

void MainForm::ButtonWatermarkSettingsClick() { Dialogs->ShowSettings(true); }

void MainForm::ItemMusicProjectClick() {
  {
    // Without the blocker, a change of main page would run PageControlChange before the music
    // sub-page is set. The block ends before the explicit calls below, which also do the work when
    // the Add page was already current and no signal would come.
    const QSignalBlocker pages(PageControl);
    PageControl->setCurrentIndex(kPageAdd);
    PageControlAdd->setCurrentIndex(kSubPageMusic);
  }
  PageControlChange();
  PageControlAddChange();
}

// The path is appended as it is, so it must begin with a slash; an empty one opens the site's
// root. Without an openUrl handler nothing happens.
void MainForm::OpenSitePage(const std::string& Path) {
  if (context_.openUrl) context_.openUrl(context_.productSite + (Path.empty() ? "/" : Path));
}

void MainForm::OpenProposals() {
  if (context_.openUrl) context_.openUrl(ProposalFormUrl(context_.webHosts));
}

// Names the list that shared shortcuts act in. The folder tree counts as the browser, and anything
// else, including no focus at all, as the storyboard.
std::string MainForm::FocusedList() const {
  const QWidget* focus = QApplication::focusWidget();
  if (holdsFocus(ListBoxMusic, focus)) return "music";
  if (holdsFocus(BrowserImages, focus) || holdsFocus(ShellTreeView, focus)) return "browser";
  return "storyboard";
}

// Index counts from 0 while the items' names count from 1: index 0 is ItemRecentProject1 and 8 is
// ItemRecentProject9. Other indices are ignored.
void MainForm::SetRecentProjectItem(int Index, const std::string& Caption, bool Visible) {
  if (Index < 0 || Index >= kRecentProjectItems) return;
  QAction* item = Commands().action("ItemRecentProject" + std::to_string(Index + 1));
  if (item == nullptr) return;
  // Qt takes a single ampersand in an action's text as a shortcut mark, so a project named A&B is
  // written A&&B to show correctly.
  item->setText(QString::fromStdString(Caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
  item->setVisible(Visible);
  bool any = false;
  // All items are checked again, as this call may have hidden the last visible one; the submenu is
  // enabled only while it has something to show.
  for (int i = 0; i < kRecentProjectItems; ++i) {
    if (const QAction* other = Commands().action("ItemRecentProject" + std::to_string(i + 1))) {
      any = any || other->isVisible();
    }
  }
  Commands().setEnabled(kMenuRecent, any);
}

}  // namespace zt::app
