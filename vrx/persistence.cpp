/*
 * Loads and saves an object as an XML file or document, leaving the object's own content to
 * LoadNote and SaveNote of the derived class. The file overloads call the document overloads,
 * which pass on the root element. Exceptions end here as false.
 */
#include "vrx/persistence.h"

#include <sys/stat.h>

#include <filesystem>

#include "foundation/path_helpers.h"
#include "vrx/file_stream.h"
#include "vrx/packed.h"

namespace zt::vrx {

namespace {

// Cuts at the last separator of either kind, so "a/b\c.xml" gives "c.xml"; a name without one
// comes back whole.
std::string fileNameOnly(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool VrxPersistent::Load(const std::string& FileName, TVrxPacked* Pack) {
  try {
    const std::string path = VrxAccessPath(FileName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    TVrxXml xml;
    if (!xml.loadFile(path)) return false;
    return Load(xml, Pack);
  } catch (...) {
    return false;
  }
}

bool VrxPersistent::Save(const std::string& FileName, TVrxPacked* Pack) {
  try {
    TVrxXml xml;
    if (!Save(xml, Pack)) return false;
    // Reached only once the object has been written into the document, so a failed SaveNote adds
    // no block to the pack.
    if (Pack && !Pack->FindBlockFile(FileName)) {
      auto* block = create<TVrxPackedBlockFile>(Pack);
      block->SetSrcName(FileName);
      block->SetDstName(fileNameOnly(FileName));
    }
    const std::filesystem::path path(VrxAccessPath(FileName));
    if (path.has_parent_path()) CreateFolderPath(path.parent_path().string());
    return xml.saveFile(path.string()).ok();
  } catch (...) {
    return false;
  }
}

bool VrxPersistent::Load(TVrxXml& Xml, TVrxPacked* Pack) {
  try {
    const platform::XmlElement root = Xml.root();
    // A document without a root element has nothing to load and counts as a failure.
    if (!root) return false;
    return LoadNote(TVrxXmlNote(root), Pack);
  } catch (...) {
    return false;
  }
}

bool VrxPersistent::Save(TVrxXml& Xml, TVrxPacked* Pack) {
  try {
    Xml.setEncoding("utf-8");
    platform::XmlElement root = Xml.root();
    // A new document is written out as it is made.
    if (!root) root = Xml.startWriting(PersistentClassName());
    return SaveNote(TVrxXmlNote(root), Pack);
  } catch (...) {
    return false;
  }
}

}  // namespace zt::vrx
