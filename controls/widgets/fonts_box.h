#pragma once
// The font box: a combo box of the system's font families, each name drawn
// in its own face (Latin fonts) with a sample after it in the drop-down list
// ("Abcd" for symbol fonts, "Русский" for Cyrillic ones). Items are 20
// pixels high.

#include <QComboBox>

#include <vector>

#include "controls/widgets/fonts_box_core.h"

namespace zt::controls {

class TFontsBox : public QComboBox {
 public:
  // The families the system offers.
  explicit TFontsBox(QWidget* parent = nullptr);
  // The families given (tests, or a host that filters them).
  explicit TFontsBox(const std::vector<FontFamilyInfo>& families, QWidget* parent = nullptr);

  TFontsBoxCore& core() { return core_; }
  const TFontsBoxCore& core() const { return core_; }
  bool ShowRussiansCaption() const { return core_.ShowRussiansCaption; }
  void setShowRussiansCaption(bool value);

  // Paints item `index` into `rect`: the list's look, or the edit part's
  // (no sample) when inList is false.
  void drawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool inList) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void fill(const std::vector<FontFamilyInfo>& families);
  TFontsBoxCore core_;
};

// The scalable families installed here with what they cover (fontconfig's
// Latin and Cyrillic coverage, Qt's symbol writing system).
std::vector<FontFamilyInfo> systemFontFamilies();

}  // namespace zt::controls
