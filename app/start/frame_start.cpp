/*
 * Shows a start page over the main window's working area, with buttons for new and open project, a
 * list of recent projects and a picture linking to the product's site. ShowFrame and HideFrame
 * swap the page with the main panel and the status bar, so both have to treat the same widgets.
 * Labels have no click signal, so eventFilter turns their mouse events into the Click, MouseEnter
 * and MouseLeave methods; it also follows size changes of the window and of PanelClient. The check
 * box decides whether ShowFrame shows anything; it is read from the settings on construction and
 * written back on destruction.
 */
#include "app/start/frame_start.h"

#include <QAction>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "app/browser/actions_browser.h"
#include "app/main/app_context.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/main/window_updates.h"
#include "app/project/actions_project.h"
#include "foundation/app_log.h"
#include "foundation/form_placement.h"
#include "foundation/identity.h"
#include "platform/settings/settings.h"
#include "platform/shell/places.h"

namespace zt::app {
namespace {

constexpr int kImageStartWidth = 220;
constexpr int kImageStartHeight = 64;
constexpr int kProjectIconSize = 24;

// The picture of the product's site: its name and address on a band.
QPixmap siteImage(const std::string& site) {
  QPixmap picture(kImageStartWidth, kImageStartHeight);
  // A new pixmap has undefined content. Clearing it to transparent lets the page show through
  // outside the rounded corners.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(46, 169, 209));
  // The half-pixel inset keeps the smoothed edge inside the picture: the band runs from 0.5 to
  // 219.5 across and from 0.5 to 63.5 down.
  painter.drawRoundedRect(QRectF(0.5, 0.5, kImageStartWidth - 1, kImageStartHeight - 1), 8, 8);
  painter.setPen(Qt::white);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(22);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 6, kImageStartWidth, 30), Qt::AlignCenter, QString::fromUtf8(kProductTitle.data(), int(kProductTitle.size())));
  font.setPixelSize(12);
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(QRect(0, 36, kImageStartWidth, 20), Qt::AlignCenter, QString::fromStdString(site));
  return picture;
}

QPixmap projectIcon() {
  QPixmap icon(QString::fromStdString(platform::programFolder() + "/Resources/Project.png"));
  // Without the file the rows get an empty picture instead of an attempt to scale a null pixmap.
  if (icon.isNull()) return {};
  return icon.scaled(kProjectIconSize, kProjectIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

TFrameStart::TFrameStart(MainForm& form) : QWidget(&form), TController(form.context(), "FrameStart"), form_(form) {
  setObjectName("FrameStart");
  setAutoFillBackground(true);
  // Kept as a function object, so the action of a row can be replaced. ActionsProject is looked up
  // at the click, not now.
  OpenRecentProject = [this](int index) { form_.ActionsProject->OpenRecentProject(index); };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  PanelClient = new QWidget(this);
  PanelClient->setObjectName("PanelClient");
  PanelClient->installEventFilter(this);
  outer->addWidget(PanelClient);

  auto* column = new QVBoxLayout;
  column->setSpacing(12);
  ButtonNewProject = new QCommandLinkButton(QString::fromUtf8(texts::kStartNewProject), PanelClient);
  ButtonNewProject->setObjectName("ButtonNewProject");
  ButtonOpenProject = new QCommandLinkButton(QString::fromUtf8(texts::kStartOpenProject), PanelClient);
  ButtonOpenProject->setObjectName("ButtonOpenProject");
  for (QCommandLinkButton* button : {ButtonNewProject, ButtonOpenProject}) {
    button->setMinimumSize(320, 64);
    column->addWidget(button);
  }
  column->addSpacing(16);
  LabelProjects = new QLabel(QString::fromUtf8(texts::kStartRecentProjects), PanelClient);
  LabelProjects->setObjectName("LabelProjects");
  QFont heading = LabelProjects->font();
  heading.setPixelSize(16);
  heading.setBold(true);
  LabelProjects->setFont(heading);
  column->addWidget(LabelProjects);
  for (int i = 0; i < kStartRecentCount; ++i) {
    auto* row = new QHBoxLayout;
    ImageProject[i] = new QLabel(PanelClient);
    ImageProject[i]->setObjectName(QString("ImageProject%1").arg(i + 1));
    ImageProject[i]->setFixedSize(kProjectIconSize, kProjectIconSize);
    LabelProject[i] = new QLabel(QString::fromUtf8(texts::kStartEmpty), PanelClient);
    LabelProject[i]->setObjectName(QString("LabelProject%1").arg(i + 1));
    // The row's index from 0, which eventFilter reads back on a click; the object names count from
    // 1.
    LabelProject[i]->setProperty("Tag", i);
    LabelProject[i]->setCursor(Qt::PointingHandCursor);
    LabelProject[i]->setMinimumWidth(280);
    LabelProject[i]->installEventFilter(this);
    row->addWidget(ImageProject[i]);
    row->addWidget(LabelProject[i], 1);
    column->addLayout(row);
  }
  column->addSpacing(16);
  CheckBoxStart = new QCheckBox(QString::fromUtf8(texts::kStartShowAtStart), PanelClient);
  CheckBoxStart->setObjectName("CheckBoxStart");
  // The default for a first run; the stored value read further down overrides it.
  CheckBoxStart->setChecked(true);
  column->addWidget(CheckBoxStart);

  auto* centre = new QHBoxLayout(PanelClient);
  centre->addStretch(1);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addLayout(column);
  // One part of the spare height goes above the column and two below: of 300 spare pixels, 100 lie
  // above and 200 beneath. The equal side stretches centre it across.
  middle->addStretch(2);
  centre->addLayout(middle);
  centre->addStretch(1);

  // Belongs to no layout, so placeImageStart has to move it whenever PanelClient changes size.
  ImageStart = new QLabel(PanelClient);
  ImageStart->setObjectName("ImageStart");
  ImageStart->setFixedSize(kImageStartWidth, kImageStartHeight);
  ImageStart->setCursor(Qt::PointingHandCursor);
  ImageStart->installEventFilter(this);

  connect(ButtonNewProject, &QCommandLinkButton::clicked, this, [this] { guarded([this] { ButtonNewClick(); }); });
  connect(ButtonOpenProject, &QCommandLinkButton::clicked, this, [this] { guarded([this] { ButtonOpenClick(); }); });

  // The window's client area changes size: the page follows it.
  form_.installEventFilter(this);
  placeOverWorkingArea();
  placeImageStart();
  {
    auto settings = context_.settings();
    if (OpenSettingsKey(settings.get())) {
      // The value is read without a default: when none is stored, the tick set above stays.
      if (const std::optional<bool> shown = settings->readBool(kFormStartValue)) CheckBoxStart->setChecked(*shown);
    }
  }
  // Reads the list through form_.ActionsProject, which therefore has to exist before this page is
  // built.
  UpdateRecentFiles();
  hide();
}

TFrameStart::~TFrameStart() {
  // Done first, so the window's events no longer reach eventFilter while the page is being taken
  // apart.
  form_.removeEventFilter(this);
  // An exception that left the destructor would end the program.
  try {
    auto settings = context_.settings();
    if (OpenSettingsKey(settings.get())) settings->writeBool(kFormStartValue, CheckBoxStart->isChecked());
  } catch (...) {
    // The program is closing: a setting it cannot keep is not worth a window.
  }
}

void TFrameStart::UpdateRecentFiles() {
  const std::vector<std::string>& recent = form_.ActionsProject->RecentProjects;
  for (int i = 0; i < kStartRecentCount; ++i) {
    // With two recent projects, rows 0 and 1 get captions numbered 1 and 2, and the remaining rows
    // are disabled with the empty text. Projects beyond kStartRecentCount are not shown.
    const bool present = i < int(recent.size());
    LabelProject[i]->setEnabled(present);
    LabelProject[i]->setText(present ? QString::fromStdString(RecentProjectCaption(i + 1, recent[i]))
                                     : QString::fromUtf8(texts::kStartEmpty));
    // A row emptied while the pointer is over it would otherwise keep its underline although it
    // can no longer be clicked.
    if (!present) LabelProjectMouseLeave(LabelProject[i]);
  }
  AppLog().LogI("FrameStart.UpdateRecentFiles " + std::to_string(std::min<std::size_t>(recent.size(), kStartRecentCount)));
}

void TFrameStart::ShowFrame() {
  if (!CheckBoxStart->isChecked()) {
    // The working area stays: its photo browser shows the tree's folder
    // (listed once: a folder already shown is not listed again).
    if (form_.ActionsBrowser) form_.ActionsBrowser->ShellTreeViewChange();
    return;
  }
  // Held until the method returns, so it spans the whole swap from working area to page.
  WindowUpdatesOff locked(form_);
  // Drawn at the first real showing, so a start with the box unticked does not pay for it.
  drawPictures();
  lower();
  // Placed anew before it becomes visible, because the menu bar or the window may have changed
  // since the last time.
  placeOverWorkingArea();
  show();
  raise();
  // Looked up by object name, so renaming that panel would silently leave it on screen.
  if (QWidget* sub = form_.findChild<QWidget*>("PanelSubPageControl")) sub->hide();
  form_.PanelMain->hide();
  form_.StatusBar->hide();
}

void TFrameStart::HideFrame() {
  {
    WindowUpdatesOff locked(form_);
    lower();
    hide();
    if (form_.ActionsBrowser) form_.ActionsBrowser->ShellTreeViewChange();
    form_.PanelMain->show();
    if (QWidget* sub = form_.findChild<QWidget*>("PanelSubPageControl")) {
      const QWidget* page = form_.PageControl->currentWidget();
      // ShowFrame hides this panel whatever page is current, but it belongs to PageAdd alone, so
      // it returns only when that page is the current one.
      sub->setVisible(page != nullptr && page->objectName() == QLatin1String("PageAdd"));
    }
    form_.StatusBar->show();
  }
  // Comes last, so it also cancels a start of the timer that the steps above may have caused.
  form_.TimerUpdatePreview.stop();
}

void TFrameStart::ButtonNewClick() {
  // Triggers the existing command, so the button and the command share one path. An unknown name
  // gives null, and the click does nothing.
  if (QAction* item = form_.Commands().action("ItemNewProject")) item->trigger();
}

void TFrameStart::ButtonOpenClick() {
  if (QAction* item = form_.Commands().action("ItemOpenProject")) item->trigger();
}

void TFrameStart::LabelProjectClick(int Tag) {
  // The range is checked before the array is read, and a disabled row has no project behind it.
  if (Tag < 0 || Tag >= kStartRecentCount || !LabelProject[Tag]->isEnabled()) return;
  if (OpenRecentProject) OpenRecentProject(Tag);
}

void TFrameStart::LabelProjectMouseEnter(QLabel* label) {
  if (!label->isEnabled()) return;
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
}

// Unlike the enter handler it does not ask whether the label is enabled, because UpdateRecentFiles
// calls it for rows it has just disabled.
void TFrameStart::LabelProjectMouseLeave(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(false);
  label->setFont(font);
}

void TFrameStart::ImageStartClick() {
  if (context_.openUrl) context_.openUrl(context_.productSite);
}

bool TFrameStart::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == &form_) {
    // A layout request covers changes that leave the window's size alone, such as a menu bar that
    // becomes taller; the event itself is passed on.
    if (type == QEvent::Resize || type == QEvent::LayoutRequest) placeOverWorkingArea();
    return QWidget::eventFilter(watched, event);
  }
  if (watched == PanelClient) {
    if (type == QEvent::Resize) placeImageStart();
    return QWidget::eventFilter(watched, event);
  }
  if (watched == ImageStart && type == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) guarded([this] { ImageStartClick(); });
    // The release is consumed for every mouse button, though only the left one opens the site.
    return true;
  }
  for (QLabel* label : LabelProject) {
    if (watched != label) continue;
    switch (type) {
      case QEvent::Enter: LabelProjectMouseEnter(label); break;
      case QEvent::Leave: LabelProjectMouseLeave(label); break;
      case QEvent::MouseButtonRelease:
        // Qt sends the release to the label that was pressed even if the pointer has moved away,
        // so the position test lets the user cancel a click by dragging off.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
          const int tag = label->property("Tag").toInt();
          guarded([this, tag] { LabelProjectClick(tag); });
          return true;
        }
        break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFrameStart::placeOverWorkingArea() {
  // Below the menu bar, over everything else of the client area.
  const QWidget* bar = form_.menuWidget();
  // QRect's bottom is the last row inside the bar: a bar at 0 with height 22 has bottom 21, so the
  // page starts at 22. Without a visible bar it starts at 0.
  const int top = bar != nullptr && bar->isVisible() ? bar->geometry().bottom() + 1 : 0;
  // Keeps the height from going negative when the window is lower than the menu bar.
  setGeometry(0, top, form_.width(), std::max(0, form_.height() - top));
}

void TFrameStart::drawPictures() {
  if (picturesDrawn_) return;
  // Set before the drawing, so an attempt that throws is not repeated at each showing.
  picturesDrawn_ = true;
  const QPixmap icon = projectIcon();
  for (QLabel* image : ImageProject) image->setPixmap(icon);
  ImageStart->setPixmap(siteImage(WebSiteName(ReadWebHosts())));
}

void TFrameStart::placeImageStart() {
  // Keeps the picture in the lower right corner: in a panel 1000 wide, its left edge lies at 780
  // less the margin.
  ImageStart->move(PanelClient->width() - ImageStart->width() - kStartImageMargin,
                   PanelClient->height() - ImageStart->height() - kStartImageMargin);
  // In a small window the picture can overlap the column of buttons; raising it keeps it visible
  // and clickable.
  ImageStart->raise();
}

}  // namespace zt::app
