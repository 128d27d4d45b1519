/*
 * Turns the application's visible widgets into text and keeps a file in step with it. An event
 * filter on the application watches for widget events that can change the list and starts a
 * single-shot timer. When that fires, writeNow has describe walk the window trees and replaces the
 * file if the text differs from the last one written. All of this reads live widget state, so it
 * belongs on Qt's GUI thread.
 */
#include "app/main/control_map.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/browser/thumbnail_list_view.h"
#include "controls/widgets/timeline.h"
#include "platform/shell/file_replacement.h"

namespace zt::app {

namespace {

// Takes a rectangle in the widget's own coordinates. Position and size are scaled and rounded
// separately, halves away from zero: at ratio 1.5, a global origin of 101, 40 with size 33 by 20
// becomes "152 60 50 30".
void addLine(std::string& text, const std::string& name, const QWidget& widget, const QRect& local) {
  const double ratio = widget.devicePixelRatioF();
  const QPoint origin = widget.mapToGlobal(local.topLeft());
  auto device = [ratio](int value) { return std::to_string(static_cast<long long>(std::lround(value * ratio))); };
  text += name + ' ' + device(origin.x()) + ' ' + device(origin.y()) + ' ' + device(local.width()) + ' ' +
          device(local.height()) + '\n';
}

// QRect takes a width and a height here, not the right and bottom edges.
QRect qtRect(const raster::IntRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

void addTimeLineCells(std::string& text, const std::string& name, const controls::TTimeLine& timeLine) {
  const controls::TTimeLineCore& core = timeLine.core();
  for (const controls::TFrameImageInfo& cell : core.CurrentFrames) {
    // An empty rectangle means there is nothing to point at, so the cell gets no line.
    if (!cell.FrameRect.isEmpty())
      addLine(text, name + ".Frame" + std::to_string(cell.Index), timeLine, qtRect(cell.FrameRect));
    if (!cell.EffectRect.isEmpty())
      addLine(text, name + ".Effect" + std::to_string(cell.Index), timeLine, qtRect(cell.EffectRect));
  }
  if (!core.FAddFrameRect.isEmpty()) addLine(text, name + ".AddFrame", timeLine, qtRect(core.FAddFrameRect));
}

// The visible items of a thumbnail view as "<name>.Item<i>" (the cell).
void addThumbnailItems(std::string& text, const std::string& name, const TThumbnailListView& view) {
  const auto [first, last] = view.visibleRange();
  // A negative first index means that no item is in view; otherwise last is included in the range.
  if (first < 0) return;
  for (int i = first; i <= last; ++i) {
    // visualRect answers in viewport coordinates, hence the viewport in both the clipping and the
    // line. A cell half scrolled out lists only its visible part: top -30 and height 100 become
    // top 0 and height 70.
    const QRect cell = view.visualRect(view.model()->index(i, 0)).intersected(view.viewport()->rect());
    if (!cell.isEmpty()) addLine(text, name + ".Item" + std::to_string(i), *view.viewport(), cell);
  }
}

// The items of a menu or a menu bar as "<menu>.<item>": the item's object
// name, or its submenu's.
template <typename Menu>
void addMenuItems(std::string& text, const std::string& name, const Menu& menu) {
  for (QAction* action : menu.actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    QString item = action->objectName();
    // A bar menu made by TCommandRegistry carries its name on the QMenu alone, while a submenu's
    // action has the name too.
    if (item.isEmpty() && action->menu() != nullptr) item = action->menu()->objectName();
    const QRect geometry = menu.actionGeometry(action);
    if (!item.isEmpty() && !geometry.isEmpty()) addLine(text, name + '.' + item.toStdString(), menu, geometry);
  }
}

void describeWidget(std::string& text, const QWidget& widget) {
  // Leaving here drops the whole subtree, as children of a hidden widget are not visible either.
  if (!widget.isVisible()) return;
  const QString objectName = widget.objectName();
  // A widget without a name or size gets no line itself, but its children are still visited below.
  if (!objectName.isEmpty() && !widget.size().isEmpty()) {
    const std::string name = objectName.toStdString();
    addLine(text, name, widget, widget.rect());
    if (const auto* timeLine = dynamic_cast<const controls::TTimeLine*>(&widget)) addTimeLineCells(text, name, *timeLine);
    if (const auto* menu = dynamic_cast<const QMenu*>(&widget)) addMenuItems(text, name, *menu);
    if (const auto* thumbs = dynamic_cast<const TThumbnailListView*>(&widget)) addThumbnailItems(text, name, *thumbs);
    if (const auto* bar = dynamic_cast<const QMenuBar*>(&widget)) addMenuItems(text, name, *bar);
  }
  for (const QObject* child : widget.children()) {
    if (child->isWidgetType()) {
      const auto* childWidget = static_cast<const QWidget*>(child);
      // A child that is a window of its own is among the top-level widgets describe goes through,
      // so following it here would list it twice.
      if (!childWidget->isWindow()) describeWidget(text, *childWidget);
    }
  }
}

bool movesControls(QEvent::Type type) {
  switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::WindowStateChange:
      return true;
    default:
      return false;
  }
}

}  // namespace

ControlMap::ControlMap(QApplication& application, std::string path)
    : application_(application), path_(std::move(path)) {
  pending_.setSingleShot(true);
  // An interval of zero fires only after control is back in the event loop, so a burst of events
  // costs one write. The delay is also needed because the filter runs before the widget has
  // handled the event.
  pending_.setInterval(0);
  // The result can be dropped: after a failure written_ keeps its old text, so the next watched
  // event leads to another attempt.
  connect(&pending_, &QTimer::timeout, this, [this] { (void)writeNow(); });
  application_.installEventFilter(this);
}

ControlMap::~ControlMap() { application_.removeEventFilter(this); }

std::string ControlMap::describe() {
  std::string text;
  // The window that takes the input comes first: a modal dialog, which the
  // windows behind it wait for even before it is made the active one, else
  // the active window.
  QWidget* active = QApplication::activeModalWidget();
  if (active == nullptr) active = QApplication::activeWindow();
  if (active != nullptr) describeWidget(text, *active);
  // The application keeps its windows in no order: pointers give one that
  // holds while the windows do.
  QWidgetList windows = QApplication::topLevelWidgets();
  std::sort(windows.begin(), windows.end(), std::less<QWidget*>());
  for (QWidget* window : windows) {
    // The active window is already in the text. With no active window the pointer is null and none
    // is skipped.
    if (window != active) describeWidget(text, *window);
  }
  return text;
}

bool ControlMap::writeNow() {
  const std::string text = describe();
  // written_ starts empty, so while nothing is listed the first calls return true without creating
  // a file.
  if (text == written_) return true;
  if (!platform::replaceFileContents(path_, text).ok()) return false;
  written_ = text;
  return true;
}

std::unique_ptr<ControlMap> ControlMap::fromEnvironment(QApplication& application) {
  const char* path = std::getenv(kControlMapVariable);
  // A variable that is set but empty counts as not set.
  if (path == nullptr || *path == '\0') return nullptr;
  return std::make_unique<ControlMap>(application, path);
}

namespace {

// Whether painting the widget may change the cells the map lists: a
// timeline's, or a thumbnail view's (painted on its viewport).
bool paintsListedCells(const QObject* watched) {
  if (dynamic_cast<const controls::TTimeLine*>(watched) != nullptr) return true;
  return watched->parent() != nullptr && dynamic_cast<const TThumbnailListView*>(watched->parent()) != nullptr;
}

}  // namespace

bool ControlMap::eventFilter(QObject* watched, QEvent* event) {
  // While a write is pending, further events need no look: describe reads the state at the time
  // the timer fires, which includes their effect.
  if (!pending_.isActive() && watched->isWidgetType()) {
    const QEvent::Type type = event->type();
    if (movesControls(type) || (type == QEvent::Paint && paintsListedCells(watched))) pending_.start();
  }
  // False lets the event go on to its widget; the filter only observes.
  return false;
}

}  // namespace zt::app
