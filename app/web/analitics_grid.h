#pragma once
// The grids of the statistics page: ten columns ("№", "Название",
// "Загружено", "Просмотры", likes, dislikes and comments under their icons,
// the watch-page picture, and two hidden ones holding Found and the id),
// one row per tracked video, whole rows selected.
//
// The header is a gradient from white to silver with the title left-aligned
// 8 pixels in and the others centred, columns 4 to 7 under their icons.
// Rows are light blue when selected, else white and light yellow in turn.
// A video that loaded (Found "1") shows black text 8 pixels in, columns 0
// to 2 left-aligned and the counts right-aligned; one that did not shows,
// from column 2 on, the red "Видео не загружено (<watch page>)". Column 7
// always draws the picture that opens the watch page.

#include <QTableWidget>

#include <optional>
#include <string>
#include <vector>

#include "app/web/analitics_search.h"
#include "app/web/core/y_infos.h"
#include "foundation/identity.h"
#include "foundation/project_file.h"

namespace zt::app {

enum AnaliticsColumn : int {
  kColNumber = 0,
  kColTitle = 1,
  kColUploaded = 2,
  kColViews = 3,
  kColLikes = 4,
  kColDislikes = 5,
  kColComments = 6,
  kColWatch = 7,
  kColFound = 8,
  kColId = 9,
  kAnaliticsColumns = 10,
};

// Header icons of the 16-pixel image list: comments, dislikes, likes, watch.
inline constexpr int kIconComments = 0;
inline constexpr int kIconDislikes = 1;
inline constexpr int kIconLikes = 2;
inline constexpr int kIconWatch = 3;
QPixmap AnaliticsIcon(int index, qreal devicePixelRatio = 1.0);

class TAnaliticsGrid : public QTableWidget {
 public:
  explicit TAnaliticsGrid(QWidget* parent);

  // Rebuilds the rows from the videos (entries marked deleted are left
  // out); `today` stands in for a missing upload date, `hosts` names the
  // watch page of a video that did not load.
  void FillRows(const std::vector<web::TYInfos>& videos, const TDateTime& today, const WebHosts& hosts);
  // Rebuilds the rows as copies of the given rows of another grid.
  void CopyRows(const TAnaliticsGrid& from, const std::vector<int>& rows);

  // The rows as the filter reads them.
  std::vector<AnaliticsRow> SearchRows() const;
  // Whether the row's video loaded; its id ("0" when it has none).
  bool RowFound(int row) const;
  std::string RowId(int row) const;
  // The number in column 0 of the row; 0 when none.
  int RowNumber(int row) const;
  // Whether a point of the viewport lies on the watch picture of a row.
  bool OnWatchPicture(const QPoint& viewportPoint, int* row = nullptr) const;
  // Whether the rows need more height than the grid has.
  bool RowsOverflow() const;

  // Role of column 2's item: the upload date (QDate); of a row that did
  // not load: the red text.
  static constexpr int kDateRole = Qt::UserRole;
  static constexpr int kNotLoadedRole = Qt::UserRole + 1;

 private:
  void setRow(int row, const std::vector<QString>& cells);
};

}  // namespace zt::app
