// The reference of zt_bench_startup: a bare Qt program that maps a
// maximised main window holding a GL panel (a native child window with an
// OpenGL context current on it, cleared once when exposed), and nothing
// else. It runs until it is ended by a signal.

#include <QApplication>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

class GlPanel final : public QWindow {
 public:
  GlPanel() { setSurfaceType(QSurface::OpenGLSurface); }

 protected:
  void exposeEvent(QExposeEvent*) override {
    if (!isExposed()) return;
    if (!context_) {
      context_ = std::make_unique<QOpenGLContext>();
      if (!context_->create()) return;
    }
    if (!context_->makeCurrent(this)) return;
    QOpenGLFunctions* gl = context_->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    context_->swapBuffers(this);
  }

 private:
  std::unique_ptr<QOpenGLContext> context_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.setCentralWidget(QWidget::createWindowContainer(new GlPanel, &window));
  window.showMaximized();
  return application.exec();
}
