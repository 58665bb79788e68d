#pragma once
// Where the save writer takes its seeds and filler bytes from: a generator
// seeded with the time by default; tests install one that gives fixed
// values (all zero for a plain body).
#include <cstdint>
#include <memory>

class SaveRandomSource {
 public:
  virtual ~SaveRandomSource() = default;
  virtual uint32_t Next() = 0;
};

SaveRandomSource& TheSaveRandomSource();
// Installs `source`; nullptr goes back to a time-seeded generator.
void InstallSaveRandomSource(std::unique_ptr<SaveRandomSource> source);
