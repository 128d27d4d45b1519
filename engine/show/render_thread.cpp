// The render thread's owner: the loop is shared with the running thread.

#include "engine/show/render_thread.h"

#include <utility>

namespace zt::engine {

// Builds the owner object around a shared loop and ends the loop's thread when the owner goes.
// Both public constructors create a TRenderLoop and delegate here, where the public flags are
// bound as references to the loop's own atomics: storing to a flag on this object is storing to
// the loop's. Starting the thread comes last, once the references are bound.
TRenderThread::TRenderThread(std::shared_ptr<TRenderLoop> loop, bool CreateSuspended)
    : loop_(std::move(loop)),
      mScreenWidth(loop_->mScreenWidth),
      mScreenHeight(loop_->mScreenHeight),
      mBeginCreate(loop_->mBeginCreate),
      mStopFrames(loop_->mStopFrames),
      mSaveFrame(loop_->mSaveFrame),
      mItSaveFrame(loop_->mItSaveFrame),
      mWasCreate(loop_->mWasCreate),
      mRenderOneFrameAndStop(loop_->mRenderOneFrameAndStop),
      mBeginRenderFrame(loop_->mBeginRenderFrame),
      mEndRenderFrame(loop_->mEndRenderFrame),
      mWasResize(loop_->mWasResize),
      mWasReleased(loop_->mWasReleased),
      mRender(loop_->mRender),
      mPause(loop_->mPause),
      mWasStopped(loop_->mWasStopped),
      mSaveVideo(loop_->mSaveVideo),
      mWasAllLoaded(loop_->mWasAllLoaded),
      mSwapBufferEnabled(loop_->mSwapBufferEnabled) {
  if (!CreateSuspended) Start();
}

TRenderThread::TRenderThread(bool CreateSuspended, bool AVideoMode, TRenderShow& show, TContextFactory factory,
                             TWaitClock clock, std::shared_ptr<const TTickSource> fpsTicks)
    : TRenderThread(std::make_shared<TRenderLoop>(nullptr, &show, AVideoMode, std::move(factory), std::move(clock),
                                                  std::move(fpsTicks)),
                    CreateSuspended) {}

// The adapter made by RenderShowOf is handed to the loop as its own, so it lives as long as the
// loop does. The overload above passes a null owner and a bare pointer, leaving the show with the
// caller.
TRenderThread::TRenderThread(bool CreateSuspended, bool AVideoMode, TSlideContainer& show, TContextFactory factory,
                             TWaitClock clock, std::shared_ptr<const TTickSource> fpsTicks)
    : TRenderThread(std::make_shared<TRenderLoop>(RenderShowOf(show), nullptr, AVideoMode, std::move(factory),
                                                  std::move(clock), std::move(fpsTicks)),
                    CreateSuspended) {}

TRenderThread::~TRenderThread() { loop_->EndThread(); }

}  // namespace zt::engine
