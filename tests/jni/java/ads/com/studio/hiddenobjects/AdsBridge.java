package com.studio.hiddenobjects;

// The app's ads class as the library calls it; records each call on stdout.
public final class AdsBridge {
    public static void showBanner(int positionCode) { record("showBanner " + positionCode); }

    public static void showAdmobFullScreen() { record("showAdmobFullScreen"); }

    public static void showChartboostFullScreen() { record("showChartboostFullScreen"); }

    private static synchronized void record(String call) { System.out.println("ads " + call); }
}
