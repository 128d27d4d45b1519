#pragma once
// The twelve persistence operations shared by TVrxObject4 and
// TVrxObjectList2. Every one answers true on success and false on any
// failure; none throws.
//
//   Load(FileName) / Save(FileName)            the same with no pack
//   Load(FileName, Pack)                       reads the file when it exists
//   Save(FileName, Pack)                       saves into a new document, adds
//                                              the file to Pack once, makes
//                                              the folders and writes the file
//   Load(Xml, Pack) / Save(Xml, Pack)          the root element
//   LoadNote / SaveNote                        an element named by the class
//   LoadNoteChild / SaveNoteChild              a child element named by it
//   LoadNoteProp / SaveNoteProp                this level's attributes (each
//                                              class calls the inherited one
//                                              first)
//
// The soft-deletion flag and the unique name are never stored.

#include <string>

#include "vrx/xml_note.h"

namespace zt::vrx {

class TVrxPacked;

class VrxPersistent {
 public:
  virtual ~VrxPersistent() = default;

  virtual bool Load(const std::string& FileName) { return Load(FileName, nullptr); }
  virtual bool Save(const std::string& FileName) { return Save(FileName, nullptr); }
  virtual bool Load(const std::string& FileName, TVrxPacked* Pack);
  virtual bool Save(const std::string& FileName, TVrxPacked* Pack);
  virtual bool Load(TVrxXml& Xml, TVrxPacked* Pack);
  virtual bool Save(TVrxXml& Xml, TVrxPacked* Pack);
  virtual bool LoadNote(TVrxXmlNote Note, TVrxPacked* Pack) = 0;
  virtual bool SaveNote(TVrxXmlNote Note, TVrxPacked* Pack) = 0;
  virtual bool LoadNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) = 0;
  virtual bool SaveNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) = 0;
  virtual bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) = 0;
  virtual bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) = 0;

 protected:
  // The element name of the object.
  virtual const char* PersistentClassName() const = 0;
};

}  // namespace zt::vrx
