#pragma once
// The statistics page of the user's videos, made by the main window on the
// first visit of its page and kept for later visits. Its own work is still
// to come: for now it is an empty page that tells the context's call hook
// it was made.

#include <QVBoxLayout>
#include <QWidget>

#include "app/main/app_context.h"

namespace zt::app {

class TFrameAnalitics : public QWidget {
 public:
  TFrameAnalitics(AppContext& context, QWidget* parent) : QWidget(parent) {
    setObjectName("FrameAnalitics");
    context.call("FrameAnalitics.Create");
  }
};

}  // namespace zt::app
