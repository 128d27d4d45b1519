// The main window's layout rules: the sub-page bar, the main tabs' width,
// buttons whose captions collapse on narrow panels, the player side's
// minimum width and the debounced relayout of the preview.

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

#include "app/browser/thumbnail_list_view.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/preview/actions_opengl.h"
#include "app/main/window_updates.h"

namespace zt::app {

namespace {

// The thresholds of the collapsing buttons: the panel width from which the
// button shows its caption, and its width then.
struct CaptionRule {
  // The lower bound is inclusive, as applyRule compares with >=: a 500 pixel panel shows the
  // delete caption, a 499 pixel one collapses it.
  int fromWidth;
  int wideWidth;
};
// The four slide buttons share one panel, so their thresholds are staggered. As it widens, the
// captions appear at 326 (add), 380 (new), 440 (edit) and 500 (delete). Changing one threshold
// changes how many wide buttons must fit at that width.
constexpr CaptionRule kDeleteSlide{500, 98};
constexpr CaptionRule kEditSlide{440, 98};
constexpr CaptionRule kNewSlide{380, 98};
constexpr CaptionRule kAddSlide{326, 197};
constexpr CaptionRule kMusicFaders{564, 178};
constexpr CaptionRule kMusicSync{426, 160};
constexpr CaptionRule kResetAnimation{534, 170};
constexpr CaptionRule kRandomEffects{404, 180};
constexpr CaptionRule kRandomTransitions{360, 180};
constexpr CaptionRule kFitImages{378, 145};
// The Create page's buttons are at most this wide.
constexpr int kSaveButtonsWidth = 530;

void applyRule(QAbstractButton* button, int panelWidth, CaptionRule rule) {
  setButtonCaptionShown(button, panelWidth >= rule.fromWidth, rule.wideWidth);
}

// QColor::fromRgb ignores the alpha byte, so a plain 0xRRGGBB constant gives an opaque colour.
QColor labelColour(unsigned rgb) { return QColor::fromRgb(QRgb(rgb)); }

}  // namespace

// Stores the caption as a property at once, so that setButtonCaptionShown can still restore it
// after the visible text has been replaced.
QPushButton* pageButton(QWidget* parent, const char* name, const char* caption, std::function<void()> onClick) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  button->setProperty("caption", button->text());
  // Calling an empty std::function throws, so a button without a handler stays unconnected. The
  // button is also the connection's context, which ends the connection with it.
  if (onClick) {
    QObject::connect(button, &QPushButton::clicked, button, [onClick = std::move(onClick)] { guarded(onClick); });
  }
  return button;
}

void setButtonCaptionShown(QAbstractButton* button, bool wide, int wideWidth) {
  if (button == nullptr) return;
  QString caption = button->property("caption").toString();
  // A button not made by pageButton has no stored caption yet, so its present text is taken on the
  // first call. That text must therefore be the full caption, set before the button first
  // collapses.
  if (caption.isEmpty()) {
    caption = button->text();
    button->setProperty("caption", caption);
  }
  if (wide) {
    button->setText(caption);
    button->setToolTip(QString());
    button->setFixedWidth(wideWidth);
  } else {
    // Collapsed: the button's glyph (when it has one) in place of the text.
    button->setText(button->property("glyph").toString());
    button->setToolTip(caption);
    button->setFixedWidth(MainForm::kCollapsedButtonWidth);
  }
}

// Lays the sub-page bar out by hand: background, four labels and the highlight behind the current
// one. It reads the current indices, so call it after a page switch, not before.
void MainForm::UpdateSubPageControl() {
  // isVisibleTo asks whether the panel would be visible if the window were, so the answer is also
  // right before the window is shown.
  PanelSubPageControl->setVisible(PageControl->currentIndex() == kPageAdd && PanelMain->isVisibleTo(this));
  // The 4 pixels are the left and right margins of 2 that buildPages gives the Add page's layout.
  const int width = std::max(0, PageControl->width() - 4);
  const int height = PanelSubPageControl->height();
  PanelSubPageControl->setFixedWidth(width);
  ImagePanelBg->setGeometry(0, 0, width, height);
  const int quarter = width / 4;
  QLabel* labels[] = {LabelAdd1, LabelAdd2, LabelAdd3, LabelAdd4};
  // With a bar 400 wide the quarter is 100 and the labels start at 0, 100, 199 and 298, so the
  // last one ends at 398.
  const int widths[] = {quarter, quarter - 1, quarter - 1, quarter};
  int left = 0;
  for (int i = 0; i < 4; ++i) {
    // A very narrow bar makes quarter 0 and the middle widths -1, hence the lower limit.
    labels[i]->setGeometry(left, 0, std::max(0, widths[i]), height);
    left += widths[i];
  }
  const int current = PageControlAdd->currentIndex();
  for (int i = 0; i < 4; ++i) {
    QPalette palette = labels[i]->palette();
    palette.setColor(QPalette::WindowText, labelColour(i == current ? kLabelCurrentColour : kLabelOtherColour));
    labels[i]->setPalette(palette);
  }
  // The highlight reaches past its label on both sides: for a label at 100 that is 99 wide, it
  // covers 99 to 201. Without a current sub-page the index is -1 and the highlight stays where it
  // was.
  if (current >= 0 && current < 4) {
    ImageSelectPage->setGeometry(labels[current]->x() - 1, 0, quarter + 3, height);
  }
  // The order matters: each lower() puts its widget at the very bottom, so the background ends up
  // below the highlight, and both below the labels. Swapped, the background would cover the
  // highlight.
  ImageSelectPage->lower();
  ImagePanelBg->lower();
}

void MainForm::PlaceSlideButtons() {
  // The aligned buttons in the designer's order: "Создать" first, then
  // "Изменить", "Удалить" last of them, all inside the panel.
  auto* row = qobject_cast<QBoxLayout*>(PanelClipsBottom->layout());
  if (row == nullptr) return;
  QWidget* order[] = {ButtonNewSlide, ButtonEditSlide, ButtonDeleteSlide};
  // Going upwards, an insertion at i leaves the places before it settled. Delete, New, Edit
  // becomes New, Delete, Edit at i = 0 and New, Edit, Delete at i = 1. Buttons already in place
  // are not touched.
  for (int i = 0; i < 3; ++i) {
    if (row->indexOf(order[i]) != i) {
      row->removeWidget(order[i]);
      row->insertWidget(i, order[i]);
    }
  }
}

void MainForm::UpdateSlideButtonCaptions() {
  const int width = PanelClipsBottom->width();
  const struct {
    QPushButton* button;
    CaptionRule rule;
  } slideButtons[] = {{ButtonDeleteSlide, kDeleteSlide}, {ButtonEditSlide, kEditSlide}, {ButtonNewSlide, kNewSlide}};
  for (const auto& b : slideButtons) {
    applyRule(b.button, width, b.rule);
    // The order is restored whenever a caption is shown; at a width of 450 that happens for edit
    // and for new, and the second pass finds nothing to move.
    if (width >= b.rule.fromWidth) PlaceSlideButtons();
  }
  applyRule(ButtonAddSlide, width, kAddSlide);
}

// Lays out the tabs and then just the page and sub-page now shown. Hidden pages keep their old
// layout, so PageControlChange and PageControlAddChange call this again after a switch.
void MainForm::PageControlResize() {
  UpdateSubPageControl();
  if (auto* bar = PageControl->tabBar()) {
    // Five tabs share the width, each a pixel short so that they fit: 1000 gives 199 each, 995 in
    // all.
    const int tabWidth = PageControl->width() / 5 - 1;
    // PageTabBar reads this property in tabSizeHint. The comparison skips a new tab layout when
    // the width has not changed.
    if (bar->property("tabWidth").toInt() != tabWidth) {
      bar->setProperty("tabWidth", tabWidth);
      // Lays the tabs out again with the new width.
      bar->setIconSize(bar->iconSize());
      bar->updateGeometry();
    }
  }
  switch (PageControl->currentIndex()) {
    case kPageAdd:
      switch (PageControlAdd->currentIndex()) {
        case kSubPageCollages: BrowserCollages->applyColumnRule(); break;
        case kSubPageBrowser: BrowserImages->applyColumnRule(); break;
        case kSubPageClips:
          BrowserSlides->applyColumnRule();
          UpdateSlideButtonCaptions();
          break;
        case kSubPageMusic: {
          const QRect list = ListBoxMusic->geometry();
          const QSize button = ButtonAddMusicBig->size();
          // Centred across the list, with its top 3 pixels below the list's middle: for a list 300
          // high and a button 40 high, 130 + 20 + 3 = 153.
          ButtonAddMusicBig->move(list.left() + (list.width() - button.width()) / 2,
                                  list.top() + (list.height() - button.height()) / 2 + button.height() / 2 + 3);
          ButtonAddMusicBig->raise();
          applyRule(ButtonMusicFaders, PanelMusicBottom->width(), kMusicFaders);
          applyRule(ButtonMusicSync, PanelMusicBottom->width(), kMusicSync);
          break;
        }
        default: break;
      }
      break;
    case kPageEffects:
      BrowserEffects->applyColumnRule();
      applyRule(ButtonResetAnimation, PanelEffectsBottom->width(), kResetAnimation);
      applyRule(ButtonRandomEffects, PanelEffectsBottom->width(), kRandomEffects);
      break;
    case kPageTransitions: {
      const int shown = PageControlTransitions->currentIndex();
      // BrowserTransitions has an entry per tab, and the index is -1 when no tab is current.
      if (shown >= 0 && shown < 4) BrowserTransitions[shown]->applyColumnRule();
      applyRule(ButtonRandomTransitions, PanelTransitionsBottom->width(), kRandomTransitions);
      break;
    }
    case kPageSave: {
      // A page 800 wide gives a panel of 530 at x = 135; a page narrower than 530 is filled to its
      // full width.
      const int width = std::min(PageSave->width(), kSaveButtonsWidth);
      const int height = PanelSaveButtons->sizeHint().height();
      PanelSaveButtons->setGeometry((PageSave->width() - width) / 2, (PageSave->height() - height) / 2, width,
                                    height);
      break;
    }
    default: break;
  }
}

void MainForm::PanelRightResize() {
  // If the whole splitter is no wider than the minimum, no push could help, so none is queued. The
  // flag keeps a run of resize events from queuing more than one.
  if (PanelRight->width() < kMinPanelRightWidth && SplitterLeft->width() > kMinPanelRightWidth && !pushingBack_) {
    // Pushes the splitter back once the splitter's own move is done, with
    // the window's updates held meanwhile.
    pushingBack_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before the guarded work, so that the flag cannot stay set and block later
          // pushes.
          pushingBack_ = false;
          guarded([this] {
            WindowUpdatesOff updates(this);
            const int pages = std::max(0, SplitterLeft->width() - SplitterLeft->handleWidth() - kMinPanelRightWidth);
            SplitterLeft->setSizes({pages, kMinPanelRightWidth});
          });
        },
        Qt::QueuedConnection);
  }
  applyRule(ButtonFitImages, PanelRight->width(), kFitImages);
  // Restarts the wait, so the preview is laid out once the resizing pauses and not at each step.
  TimerResize.start();
}

// Both halves of the debounce: a call with false restarts the wait, and the timer's own call with
// true ends it and lays the preview out.
void MainForm::FormResize(bool FromTimer) {
  if (FromTimer) {
    TimerResize.stop();
    ActionsOpenGL->FormOnResize();
  } else {
    TimerResize.start();
  }
  // The start page (while shown) is centred in the window by its own work.
}

void MainForm::Image32PreviewResize() {
  const QSize button = ButtonPlayTemplate->size();
  const QRect preview = Image32Preview->geometry();
  // geometry() is in the parent's coordinates, so the button must have the same parent as the
  // preview for this to centre it.
  ButtonPlayTemplate->move(preview.left() + (preview.width() - button.width()) / 2,
                           preview.top() + (preview.height() - button.height()) / 2);
  ButtonPlayTemplate->raise();
}

}  // namespace zt::app
