/*
 * Gathers the facts about one path in the constructor, so the dialog is a snapshot that does not
 * follow later changes on disk. Each fact passes through addRow, which uses the row's name both as
 * its caption and as the label's object name; text finds the value again by that name.
 */
#include "app/browser/form_file_properties.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <filesystem>

#include "platform/imaging/image_reader.h"

namespace zt::app {

namespace {

namespace fs = std::filesystem;

unsigned long long sizeOf(const std::string& path) {
  std::error_code error;
  if (fs::is_regular_file(path, error)) return fs::file_size(path, error);
  unsigned long long total = 0;
  // Links to folders are not followed, and folders without read permission are skipped. Any other
  // error in the walk ends it with the sum so far; a path that does not exist gives 0.
  for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code e;
    if (it->is_regular_file(e)) total += it->file_size(e);
  }
  return total;
}

}  // namespace

std::string TFormFileProperties::sizeText(unsigned long long bytes) {
  std::string digits = std::to_string(bytes), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever the digits still to come are a multiple of three: for 12345, at i =
    // 2 three are left, giving "12 345". The test on i prevents a leading space for 123.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
    out.push_back(digits[i]);
  }
  return out + " байт";
}

TFormFileProperties::TFormFileProperties(const std::string& path, QWidget* owner) : QDialog(owner) {
  setObjectName("FormFileProperties");
  setWindowTitle(QString::fromUtf8("Свойства"));
  auto* column = new QVBoxLayout(this);
  auto* rows = new QFormLayout;
  column->addLayout(rows);
  auto addRow = [this, rows](const char* name, const QString& value) {
    auto* label = new QLabel(value, this);
    label->setObjectName(QString::fromUtf8(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addRow(QString::fromUtf8(name) + ":", label);
  };
  const QFileInfo info(QString::fromStdString(path));
  addRow("Путь", QString::fromStdString(path));
  addRow("Размер", QString::fromStdString(sizeText(sizeOf(path))));
  addRow("Изменён", info.lastModified().toString("dd.MM.yyyy HH:mm:ss"));
  if (info.isFile()) {
    const imaging::ProbeResult probe = imaging::probeImage(path);
    // A file that cannot be probed as an image simply gets no such row, and text then answers an
    // empty string for it.
    if (probe.status.ok())
      addRow("Изображение", QString::fromUtf8("%1 × %2").arg(probe.info.width).arg(probe.info.height));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
}

std::string TFormFileProperties::text(const char* row) const {
  const auto* label = findChild<QLabel*>(QString::fromUtf8(row));
  return label ? label->text().toStdString() : std::string();
}

}  // namespace zt::app
