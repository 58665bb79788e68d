#pragma once
// A decoder of a movie's Vorbis sound track that reads the track's packets
// from the movie's source as it plays, a page at a time, holding none of the
// track beyond the page being read: the track costs its headers and restart
// index (VorbisTrack), not its length. A seek starts again at the restart
// point before the wanted frame and decodes on to it.
//
// The source is read through ReadAt only, so a decoder on one of the mixer's
// read-ahead readers and the picture's decoder on the game thread share it.
#include <memory>
#include <string>

#include "platform/movie/movie_source.h"
#include "platform/movie/vorbis_track.h"
#include "platform/sound/decoder.h"

namespace platform {

// nullptr and a reason in `error` when the track's headers do not set up a
// decoder.
std::unique_ptr<Decoder> OpenMovieVorbisDecoder(std::shared_ptr<MovieSource> source,
                                                std::shared_ptr<const VorbisTrack> track, std::string& error);

}  // namespace platform
