/*
 * Forwards each call to whatever device() returns then, keeping no state itself.
 */
#include "platform/speaker.h"

#include "platform/device.h"

void speaker_tone_start(unsigned hertz) {
  device().tone_start(hertz);
}
void speaker_tone_stop() {
  device().tone_stop();
}
void delay_ms(unsigned milliseconds) {
  device().delay_ms(milliseconds);
}
