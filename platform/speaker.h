// The PC speaker and the millisecond wait.
#pragma once

void speaker_tone_start(unsigned hertz);
void speaker_tone_stop();
void delay_ms(unsigned milliseconds);  // the screen is brought up to date first
