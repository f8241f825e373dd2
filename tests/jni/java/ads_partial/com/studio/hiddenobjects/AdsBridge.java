package com.studio.hiddenobjects;

// A broken ads class: its banner throws after recording the call, and the
// AdMob method is missing.
public final class AdsBridge {
    public static void showBanner(int positionCode) {
        System.out.println("ads showBanner " + positionCode);
        throw new IllegalStateException("no banner slot");
    }

    public static void showChartboostFullScreen() {
        System.out.println("ads showChartboostFullScreen");
    }
}
