// Dragging the content pages' thumbnails onto the timeline: a transition
// onto a transition cell, an effect onto a slide, a ready slide or template
// between slides. Each browser's viewport reports its presses, moves and
// releases to a gesture of its own; a drag that ends over the timeline hands
// the timeline's index to the controller's drop.

#include <QMouseEvent>

#include <functional>
#include <memory>
#include <optional>

#include "app/browser/drag_drop_form.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_titles.h"
#include "app/content/actions_transitions.h"
#include "app/main/event_hook.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "controls/widgets/timeline.h"

namespace zt::app {

namespace {

struct ContentDrag {
  TDragGesture gesture;
  int pressed = -1;
};

// mayDrag: whether a drag may start at all (the transitions and effects need
// slides); drop: what a drop at the timeline's index does.
void hookDrag(MainForm& form, TThumbnailListView& view, controls::TMovingMode mode, std::function<bool()> mayDrag,
              std::function<void(int index)> drop) {
  auto state = std::make_shared<ContentDrag>();
  new EventHook(view.viewport(), {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease},
                [&form, &view, mode, mayDrag = std::move(mayDrag), drop = std::move(drop), state](QEvent* event) {
                  auto* mouse = static_cast<QMouseEvent*>(event);
                  const QPoint at = mouse->position().toPoint();
                  bool stop = false;
                  guarded([&] {
                    switch (event->type()) {
                      case QEvent::MouseButtonPress: {
                        state->pressed = view.indexAt(at).row();
                        const QRect cell = view.visualRect(view.model()->index(state->pressed, 0));
                        state->gesture.press(at, at - cell.topLeft(),
                                             mouse->button() == Qt::LeftButton && state->pressed >= 0 && mayDrag());
                        break;
                      }
                      case QEvent::MouseMove: {
                        stop = state->gesture.DragDropProcess;
                        if (!state->gesture.move(at, mouse->buttons() & Qt::LeftButton)) break;
                        if (state->pressed < 0 || state->pressed >= view.count()) break;
                        QRect cell = view.visualRect(view.model()->index(state->pressed, 0));
                        cell.setSize(view.thumbnailSize());
                        const QImage picture = view.viewport()->grab(cell).toImage();
                        const std::optional<int> index =
                            form.DragDropForm->runDrag(&view, mode, picture, false, state->gesture.MouseDxDy);
                        if (index) drop(*index);
                        break;
                      }
                      case QEvent::MouseButtonRelease: state->gesture.release(); break;
                      default: break;
                    }
                  });
                  return stop;
                });
}

}  // namespace

void hookContentDrags(MainForm& form) {
  const auto haveSlides = [&form] { return form.TimeLine->core().FrameList().Count() > 0; };
  for (TThumbnailListView* view : form.BrowserTransitions) {
    hookDrag(form, *view, controls::mmEffect, haveSlides,
             [&form](int index) { form.ActionsTransitions->DropOnTimeLine(index); });
  }
  hookDrag(form, *form.BrowserEffects, controls::mmFrameWithBorder, haveSlides,
           [&form](int index) { form.ActionsEffects->DropOnTimeLine(form.BrowserEffects, index); });
  for (TThumbnailListView* view : {form.BrowserCollages, form.BrowserSlides}) {
    hookDrag(form, *view, controls::mmFrame, [] { return true; },
             [&form, view](int index) { form.ActionsTitles->DropOnTimeLine(view, index); });
  }
}

}  // namespace zt::app
