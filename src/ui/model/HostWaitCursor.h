// Shows a host's wait cursor for the life of the object (a view model's host
// with SetWaitCursor(bool); none when the host is null).
#pragma once

template <class Host>
class HostWaitCursor {
 public:
  explicit HostWaitCursor(Host* host) : host_(host) {
    if (host_) host_->SetWaitCursor(true);
  }
  ~HostWaitCursor() {
    if (host_) host_->SetWaitCursor(false);
  }
  HostWaitCursor(const HostWaitCursor&) = delete;
  HostWaitCursor& operator=(const HostWaitCursor&) = delete;

 private:
  Host* host_;
};
