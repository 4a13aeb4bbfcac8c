// The graphics port as the program installs it once the resource manager
// exists: the game model's questions about graphics files and its requests to
// drop cached ship models and thumbnails reach the real caches.
//
// - FindResourceFile: the path the global resource manager registered for
//   the name (a data set's or mod's file), empty when none.
// - ReleaseShipModel: the design key ("%s_%s_%lu") leaves the four ship model
//   caches; ClearShipModelCaches empties them (graphics/ship_model_cache.h).
// - RemoveNamedTexture: the name's entries leave the window system's cache of
//   named textures (thumbnails).
// - SetFleetFormationFiles: a copy of the files becomes the fleet
//   formations' registry (graphics/fleet_formation.h).
// - RegisterTerrainEdgeMasks, ReleaseTerrainEdgeMasks: the planet terrain
//   tiles' edge-mask registry and loaded masks
//   (graphics/planet_terrain_graphic.h).
// - CreateDamageIndicator: the ship's real damage indicator
//   (graphics/damage_indicator.h), drawn in the galaxy view's scene when there
//   is one. Its node work from other threads runs in RunQueuedCalls too.
//
// Threads: the thread that makes the port is its main thread; the caches,
// the texture cache and the resource manager live there. A call from any
// other thread (the AI, defection or surface workers) queues its work, in
// call order, to run on the main thread at the next RunQueuedCalls (the
// frame's port step) or through the poster the program gives. Such a
// thread's FindResourceFile cannot wait for the main thread (it may hold the
// game-state lock the frame waits for): it answers from the names the main
// thread has already looked up, else from the file system as the path
// stands, and queues the lookup so the answer is known next time.
//
// Ownership: the program owns the port and installs it (InstallGraphicsPort);
// it must be uninstalled before it goes.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ports/graphics_port.h"

class CGraphicsPortImpl final : public GraphicsPort {
 public:
  using Work = std::function<void()>;
  // Hands work to the main thread (the program's port call queue).
  using Poster = std::function<void(Work)>;

  // mainThread: the thread whose calls run at once (tests name another to
  // see the queue on one thread).
  explicit CGraphicsPortImpl(std::thread::id mainThread = std::this_thread::get_id());
  ~CGraphicsPortImpl() override;
  CGraphicsPortImpl(const CGraphicsPortImpl&) = delete;
  CGraphicsPortImpl& operator=(const CGraphicsPortImpl&) = delete;

  std::string FindResourceFile(const char* resourcePath) override;
  void ReleaseShipModel(const char* modelName) override;
  void ClearShipModelCaches() override;
  void RemoveNamedTexture(const char* textureName) override;
  std::unique_ptr<IShipDamageIndicator> CreateDamageIndicator(classStarShip* ship) override;
  void SetFleetFormationFiles(const FileRegistry& files) override;
  void RegisterTerrainEdgeMasks(const std::string& folder) override;
  void ReleaseTerrainEdgeMasks() override;

  // Other threads' work goes to poster from now on (null: the port's own
  // queue). Main thread.
  void SetPoster(Poster poster);
  // Runs the queued work in call order. Main thread.
  void RunQueuedCalls();
  size_t QueuedCallCount() const;

 private:
  bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }
  // Runs work now on the main thread, else hands it over.
  void RunOrQueue(Work work);
  std::string LookUpResourceFile(const std::string& path);

  const std::thread::id m_mainThread;
  mutable std::mutex m_mutex;  // guards the three below
  std::deque<Work> m_queue;
  Poster m_poster;
  std::map<std::string, std::string> m_foundFiles;  // main-thread answers by name
};
