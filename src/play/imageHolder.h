#pragma once
// Module `imageHolder`: the clue picture of the game scene. A tap zooms the picture to twice its
// size around its centre and a drag pans the zoomed picture; while zoomed a credit bar along the
// picture's top edge names the picture's source ("Copyright: " + the credit), offers the
// provider's web site from the credit button and zooms out from its zoom-out button. The back
// key zooms out too (backBtn). captureImageToGraphic saves the picture group to
// "boardcapture.png" in the documents folder for the share graphic.
//
//   plat::Ref<ImageHolder> picture = ImageHolder::create(sceneGroup, puzzle, hostRef);
//   picture->toBack();                       // behind the scene's background
//   picture->registerObjects(letterGroup, answerGroup);
//   if (picture->backBtn.returnButtonActive()) picture->backBtn.remoteTriggerButton();
//
// The group sits at the picture's place (Constants.game.imagepathpt: the middle of the visible
// width, y 330) with its origin at the picture's centre, and is clipped to the picture's frame
// (-260..260 both ways): the zoomed picture draws and takes touches only inside the frame, and a
// capture is the frame as the player sees it.
//
// The credit's web address comes from the puzzle file: only an http or https address is offered
// (and opened through the open-URL service). With any other, or none (our own pictures), the
// credit button is hidden and the bar is a plain picture behind the credit text: no site is offered.
//
// Everything that can call back (the touch, the credit alert) is tied to the group's life:
// remove() or the group going leaves nothing that reaches a removed picture.
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/system/alerts.h"
#include "play/boardHost.h"
#include "play/xml_parse.h"

namespace qp {

class Button;

class ImageHolder : public plat::Group {
 public:
  static constexpr const char* kCaptureFileName = "boardcapture.png";
  static constexpr float kCopyBarHeight = 56;
  // The credit text's font size (drawn at twice the size, shown at half).
  static constexpr float kCopyTextSize = 22;

  // The picture's back action, answering like a button to the scene's back-key handler.
  class BackAction {
   public:
    explicit BackAction(ImageHolder& owner) : owner_(owner) {}
    // True while the picture is zoomed.
    bool returnButtonActive() const;
    // Zoomed: plays "nice2", zooms out and hides the credit bar, true. Otherwise nothing, false.
    bool remoteTriggerButton();

   private:
    ImageHolder& owner_;
  };

  // Built through create().
  explicit ImageHolder(plat::Stage* s) : plat::Group(s), backBtn(*this) {}

  // `new`: the picture of the puzzle at its place in parent, unzoomed, credit bar hidden,
  // switched on. Leaves the anchor mode "center". gameScreen is the scene (weakly held).
  static ImageHolder* create(plat::Group* parent, const PuzzleRecord& puzzleData, BoardHostRef gameScreen);

  // ---- called by the scene
  // Keeps the letter board and the answer rows (the picture never calls them).
  void registerObjects(plat::DisplayObject* letterBoard, plat::DisplayObject* answerRows);
  // Touches on the picture and its two buttons on / off; the zoom state stays.
  void setActive();
  void setInActive();
  // The next puzzle's picture in the same place: unzoomed, credit bar hidden, switched on.
  void resetNewGame(const PuzzleRecord& puzzleData);
  // Saves the picture group as it stands (zoomed or not) to "boardcapture.png" in the documents
  // folder at the window's resolution, through the atomic rewrite. False when it could not be
  // written; a failed capture leaves no "boardcapture.png" behind (no stale picture to share).
  bool captureImageToGraphic();
  // Frees the parts, withdraws an open credit alert, removes the group and clears the fields.
  void remove();

  BackAction backBtn;

  // ---- the picture's own steps (public for the scene's tutorials and for tests)
  void zoomImageUp();
  void zoomImageDown();
  void showCopyBar();
  void hideCopyBar();

  // ---- state
  int magnification() const { return magnification_; }
  bool isActive() const { return active_; }
  bool copyBarShown() const;
  const std::string& copyrightHolderName() const { return copyrightHolderName_; }
  const std::string& copyrightHolderURL() const { return copyrightHolderURL_; }
  const PuzzleRecord& puzzleData() const { return puzzleData_; }
  float initialx() const { return initialx_; }
  float initialy() const { return initialy_; }
  // Pan limits of the zoomed picture's centre: x minx..maxx, y miny..maxy + the bar's height.
  float minx() const { return minx_; }
  float maxx() const { return maxx_; }
  float miny() const { return miny_; }
  float maxy() const { return maxy_; }
  plat::Image* image() const { return image_.get(); }
  plat::Group* imgholder() const { return imgholder_.get(); }
  plat::Group* barholder() const { return barholder_.get(); }
  Button* copyrightBtn() const { return copyrightBtn_.get(); }
  Button* zoomoutBtn() const { return zoomoutBtn_.get(); }
  plat::Text* copytext() const { return copytext_.get(); }
  // The credit alert while it is open, else 0.
  plat::AlertId copyrightAlert() const;

  bool verbose = false;

 private:
  void takePuzzle(const PuzzleRecord& puzzleData);
  void addNewImage();
  void createCopyrightBar();
  void removeAllExceptObj();
  bool touchedImage(const plat::TouchEvent& e);
  void clickedCopyright();
  void clickedZoomOut();
  void openCopyrightLink(const std::string& url);
  void endDrag();
  void cancelCopyrightAlert();

  BoardHostRef gameScreenObject_;
  plat::Ref<plat::DisplayObject> letterBoard_, answerRows_;
  PuzzleRecord puzzleData_;
  float initialx_ = 0, initialy_ = 0;
  float minx_ = -260, maxx_ = 260, miny_ = -260, maxy_ = 260;
  float imageW_ = 520, imageH_ = 520;
  std::string copyrightHolderName_, copyrightHolderURL_;
  plat::Ref<plat::Image> image_;
  plat::Ref<plat::Group> imgholder_, barholder_;
  plat::Ref<Button> copyrightBtn_, zoomoutBtn_;
  plat::Ref<plat::Text> copytext_;
  int magnification_ = 1;
  bool active_ = false;
  plat::AlertId copyrightAlert_ = 0;

  // The drag: the touch this picture follows, where the finger and imgholder stood at its start.
  bool dragging_ = false;
  float dragTouchX_ = 0, dragTouchY_ = 0, dragHolderX_ = 0, dragHolderY_ = 0;
};

}  // namespace qp
