#include "platform/gl/qt/gl_panel_widget.h"

#include <QVBoxLayout>

namespace zt::gl {

GlPanelWidget::GlPanelWidget(const GlPanelOptions& options, QWidget* parent)
    : QWidget(parent), window_(new GlPanelWindow(options)) {
  // The container takes ownership of the window.
  container_ = QWidget::createWindowContainer(window_, this);
  container_->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(container_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(container_);
}

}  // namespace zt::gl
