#pragma once
// Scenes by name, changed with "crossfade" or "moveFromRight".
//
// Each entry builds a fresh scene object. A change asked for (even inside a handler) takes effect
// between frames. isChanging() is true from the request until the effect ends. A request made
// while a change runs is queued and starts when the running one ends (requests run in order).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/life.h"

namespace plat {

class Group;
class Stage;
class Runtime;

class Scene {
 public:
  virtual ~Scene() = default;
  // Builds the scene into its view group (the group is the scene's; `new` of the module).
  virtual void create(Group& view) = 0;
  // Called once when the scene is left, after the change ends: cancel what still runs.
  virtual void clean() {}
  Watch watch() const { return life_.watch(); }
  const std::string& sceneName() const { return name_; }

 protected:
  LifeToken life_;

 private:
  friend class SceneManager;
  std::string name_;
};

class SceneManager {
 public:
  static constexpr double kEffectMs = 400;
  using Factory = std::function<std::unique_ptr<Scene>()>;

  SceneManager(Runtime& rt, Stage& stage);
  ~SceneManager();

  void registerScene(const std::string& name, Factory f);
  bool hasScene(const std::string& name) const;
  // "crossfade", "moveFromRight"; anything else changes at once. Returns false for an unknown name.
  bool gotoScene(const std::string& name, const std::string& effect = "crossfade");
  bool isChanging() const;

  // The group every scene is shown in; start-up places it in its main group.
  Group& view() { return *view_; }
  Scene* current() const { return current_.get(); }
  std::string currentName() const;
  // Called by the runtime between frames.
  void update();
  // Leaves every scene at once (clean, then freed) and drops queued requests: for the program's exit.
  void shutdown();

 private:
  struct Request {
    std::string name, effect;
  };
  void begin(const Request& r);
  void finish();
  Runtime& rt_;
  Stage& stage_;
  Group* view_;
  std::map<std::string, Factory> factories_;
  std::deque<Request> queue_;
  std::unique_ptr<Scene> current_, leaving_;
  Ref<Group> currentGroup_, leavingGroup_;
  bool changing_ = false;
  double effectEnd_ = 0;
  LifeToken life_;
};

}  // namespace plat
