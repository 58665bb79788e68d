#pragma once
// Where the save writer takes its seeds and filler bytes from. By default
// every save draws from a generator seeded anew with the wall clock's whole
// seconds, so two saves written within the same second get the same seeds
// and filler; tests install a source that gives fixed values (all zero for
// a plain body).
#include <cstdint>
#include <memory>

class SaveRandomSource {
 public:
  virtual ~SaveRandomSource() = default;
  virtual uint32_t Next() = 0;
};

// The source for the save about to be written: the installed one, else the
// clock's generator, seeded again now. Called once per save.
SaveRandomSource& SaveRandomForNextSave();
// Installs `source`; nullptr goes back to the clock's generator.
void InstallSaveRandomSource(std::unique_ptr<SaveRandomSource> source);
