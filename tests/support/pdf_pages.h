#pragma once
// The page boxes of a PDF file as our printer writes them: every
// "/MediaBox [x0 y0 x1 y1]" in file order, in points.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zt::testing {

struct PdfBox {
  double width = 0;
  double height = 0;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<PdfBox> pdfMediaBoxes(const std::string& bytes) {
  std::vector<PdfBox> boxes;
  const std::string key = "/MediaBox [";
  for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    std::istringstream numbers(bytes.substr(at + key.size(), 80));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (numbers >> x0 >> y0 >> x1 >> y1) boxes.push_back({x1 - x0, y1 - y0});
  }
  return boxes;
}

}  // namespace zt::testing
