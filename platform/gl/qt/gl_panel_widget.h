#pragma once
// A widget that holds a GL panel: the panel's GlPanelWindow embedded through
// a window container, filling the widget. Place it in a layout like any
// widget; the render thread draws into panelWindow() through a
// QtWindowContextProvider.

#include <QWidget>

#include "platform/gl/qt/gl_panel_window.h"

namespace zt::gl {

class GlPanelWidget : public QWidget {
 public:
  explicit GlPanelWidget(const GlPanelOptions& options = {}, QWidget* parent = nullptr);

  // Owned by the container, which this widget owns; valid for the widget's
  // life.
  GlPanelWindow* panelWindow() const { return window_; }
  // The widget that embeds the window (the focus goes to it).
  QWidget* container() const { return container_; }

 private:
  GlPanelWindow* window_ = nullptr;
  QWidget* container_ = nullptr;
};

}  // namespace zt::gl
