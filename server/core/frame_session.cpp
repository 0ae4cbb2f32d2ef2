/*
 * Cuts each connection's bytes into frames and disconnects clients that break its limits. The
 * limits are frame and byte token buckets, caps on held frames, a pre-login byte cap and two
 * start-up deadlines. onBytes hands bytes to FrameReader, which calls take() for each complete
 * frame. take() passes the frame to handleFrame() or, while the subclass has called holdFrames()
 * or frames are still queued, appends it to held_. releaseFrames() replays held_ in order through
 * runHeld(). start() needs a shared_ptr owner, and onClosed() clears the queue, cancels both
 * timers and drops the reader context.
 */
#include "server/core/frame_session.h"

#include "server/core/server_log.h"

namespace veld::server {

FrameSession::FrameSession(std::shared_ptr<ClientLink> link, Scheduler& scheduler,
                           const SessionLimits& limits)
    : link_(std::move(link)),
      scheduler_(scheduler),
      limits_(limits),
      rate_(limits.framesPerSecond, limits.frameBurst),
      byteRate_(limits.bytesPerSecond, limits.byteBurst) {}

void FrameSession::start() {
    // The timers capture a weak_ptr so a pending deadline never keeps a closed session alive;
    // shared_from_this requires the session to be owned by a shared_ptr already.
    std::weak_ptr<FrameSession> weak = shared_from_this();
    bindTimer_ = scheduler_.after(limits_.bindDeadline, [weak] {
        const auto self = weak.lock();
        // Binding is checked when the timer fires, so a session that bound before the deadline is
        // left alone.
        if (self && self->binding() == Binding::Unbound) self->disconnect("no login in time");
    });
    silentTimer_ = scheduler_.after(limits_.silentDeadline, [weak] {
        const auto self = weak.lock();
        // Any call of onBytes sets heardFrom_, even bytes that complete no frame.
        if (self && !self->heardFrom_) self->disconnect("sent nothing");
    });
}

void FrameSession::onBytes(std::string_view bytes) {
    // After onClosed the reader context is gone, so nothing may be parsed.
    if (!isOpen()) return;
    heardFrom_ = true;
    // Keep this session alive while its frames run: a handler may drop the last other owner.
    const auto keep = shared_from_this();
    const ReadResult result =
        FrameReader::socketRead(context_, bytes, [this](std::string_view frame) { take(frame); });
    // Frames completed before the bad length in this read were already taken.
    if (result == ReadResult::Unframeable) return disconnect("a frame length no client sends");
    // Buffered partial bytes and held frames count together, so neither splitting a frame nor
    // queuing behind a hold gets past the cap: with the default 4096, 4000 buffered plus 100 held
    // closes the link.
    if (binding() == Binding::Unbound &&
        context_->recvBuffer().size() + heldBytes_ > limits_.maxUnboundBytes)
        disconnect("too many bytes before a login");
}

void FrameSession::disconnect(std::string_view reason) {
    // Only an open link logs, so a second disconnect of the same session writes no second line.
    if (!reason.empty() && isOpen()) logEvent("disconnected", address(), reason);
    link_->close();
}

void FrameSession::disconnectWith(std::string_view lastMessage, std::string_view reason) {
    if (!reason.empty() && isOpen()) logEvent("disconnected", address(), reason);
    link_->closeAfter(lastMessage);
}

void FrameSession::take(std::string_view frame) {
    // A handler for an earlier frame of the same read may already have closed the link.
    if (!isOpen()) return;
    const TimePoint now = scheduler_.now();
    // Both buckets are charged before a frame may be held, so held frames count against the rates
    // too; the byte bucket is charged the frame's size.
    if (!rate_.tryTake(now)) return disconnect("more frames than the rate allows");
    if (!byteRate_.tryTake(now, static_cast<double>(frame.size())))
        return disconnect("more bytes than the rate allows");
    // A non-empty queue diverts new frames even when not suspended, so a frame never overtakes
    // ones still waiting to be replayed.
    if (suspended_ || !held_.empty()) {
        const std::size_t maxBytes =
            binding() == Binding::Unbound ? limits_.maxUnboundBytes : limits_.maxHeldBytes;
        // With the default maxHeldFrames of 16, a 17th frame arriving while 16 are held closes the
        // link; before binding the byte cap is maxUnboundBytes instead of maxHeldBytes.
        if (held_.size() >= limits_.maxHeldFrames || heldBytes_ + frame.size() > maxBytes)
            return disconnect("too many frames while a request was under way");
        held_.emplace_back(frame);
        heldBytes_ += frame.size();
        return;
    }
    if (handleFrame(frame) == DispatchOutcome::Refused) refuse(frame);
}

void FrameSession::refuse(std::string_view frame) {
    // Bytes 2-3 follow the length prefix; a frame too short to have them logs empty quotes.
    disconnect("a frame out of turn or too short: \"" +
               std::string(frame.substr(2, 2).size() == 2 ? frame.substr(2, 2) : "") + "\"");
}

void FrameSession::releaseFrames() {
    suspended_ = false;
    // A handler run from runHeld may call holdFrames and releaseFrames itself; the flag makes the
    // outer loop carry on instead of nesting a second drain.
    if (!runningHeld_) runHeld();
}

void FrameSession::runHeld() {
    runningHeld_ = true;
    while (!suspended_ && !held_.empty() && isOpen()) {
        // The frame leaves held_ and heldBytes_ before it is handled, so frames a handler causes
        // to be queued are counted correctly.
        const std::string frame = std::move(held_.front());
        held_.pop_front();
        heldBytes_ -= frame.size();
        if (handleFrame(frame) == DispatchOutcome::Refused) refuse(frame);
    }
    runningHeld_ = false;
}

void FrameSession::onClosed() {
    // Repeated calls do nothing, so closed() runs once.
    if (closed_) return;
    closed_ = true;
    held_.clear();
    heldBytes_ = 0;
    // What the connection held is given back now, not when its deadlines would have come.
    scheduler_.cancel(bindTimer_);
    scheduler_.cancel(silentTimer_);
    context_.reset();  // onBytes reads nothing once the session is closed
    closed();
}

}  // namespace veld::server
