// The engine context's caches of loaded style sheets and navigator definitions: bounded lists
// that keep at most five entries nobody uses, the most recent at the front.
#pragma once

#include <functional>

#include "sgml/model/EntityResource.h"

namespace vm {

// What makes the object of an entity; tests install their own.
using ResourceCreate = std::function<CountedRef<EntityResource>(ExtId*)>;

class ResourceCache : public BoundedList {
 public:
  static constexpr int kUnusedLimit = 5;

  ResourceCache() : BoundedList(kUnusedLimit) {}
  int UnusedLimit() const { return kUnusedLimit; }

  // The entry of an equal identifier, moved to the front; else a new one, put in after the
  // unused entries beyond the limit left from the back. None when nothing could be made. The
  // cache holds the entry: the answer borrows it. Without a create, a plain resource.
  EntityResource* Load(ExtId* entity);
  void SetCreate(ResourceCreate create) { create_ = std::move(create); }

 protected:
  CountedRef<EntityResource> Create(ExtId* key) override;

 private:
  ResourceCreate create_;
};

class StyleSheet;

// Makes style sheets read through the document loader.
class StyleSheetCache : public ResourceCache {
 public:
  StyleSheetCache();
  // The sheet of the identifier, loaded when absent; with none, the default sheet (empty and
  // without entity), kept like any other entry. None when the entry is no style sheet.
  StyleSheet* Get(ExtId* entity);
};

class Navigator;

// Makes navigators read through the document loader.
class NavDefCache : public ResourceCache {
 public:
  NavDefCache();
  // The navigator of the identifier, loaded when absent. None when the entry is no navigator.
  Navigator* Get(ExtId* entity);
};

}  // namespace vm
